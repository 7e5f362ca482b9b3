/*
 * Starts in-place editing from keys and clicks on the grid, and carries out the open editor's
 * requests to move, leave or close. Edits start through openEditor, whose choice of selection
 * matters: a key passed on to the editor afterwards acts on the selected text. They end here
 * through closeEditorAndStore, which runs before the current cell moves or the focus leaves, so
 * the text lands in the cell it was typed in.
 */
#include "ui/grid/string_grid.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QMouseEvent>

#include "ui/grid/cell_delegate.h"
#include "ui/grid/cell_editor.h"
#include "ui/grid/cell_input.h"
#include "ui/grid/menu_key.h"

// Editing a cell in place: what opens the editor on the current cell, and
// what the editor asks of the grid while it is open.

namespace vt::ui {

namespace {

// Space (32) counts as typed; Tab (9), Backspace (8) and Delete (127) do not. Ctrl+C fails the
// modifier test first and so reaches the base view.
bool isTypedCharacter(const QKeyEvent* event)
{
    if (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return false;
    const QString text = event->text();
    return !text.isEmpty() && text.at(0).unicode() >= 32 && text.at(0).unicode() != 127;
}

}  // namespace

void StringGrid::openEditor(EditorStart start)
{
    const QModelIndex current = currentIndex();
    if (!current.isValid())
        return;
    if (editor() == nullptr) {
        scrollTo(current);
        // The grid's own edit triggers are off; AllEditTriggers makes the view edit regardless of
        // them. A cell that is not editable still gets no editor, hence the second look below.
        edit(current, QAbstractItemView::AllEditTriggers, nullptr);
    }
    CellEditor* line = editor();
    if (line == nullptr)
        return;
    // Runs for an editor that was already open too, so its caret or selection is set again.
    if (start == EditorStart::CaretAtEnd) {
        line->deselect();
        line->end(false);
    } else {
        line->selectAll();
    }
}

void StringGrid::closeEditorAndStore()
{
    if (CellEditor* line = editor()) {
        // Closing with NoHint stores nothing by itself, so the commit has to come first.
        commitData(line);
        closeEditor(line, QAbstractItemDelegate::NoHint);
    }
}

void StringGrid::keyPressEvent(QKeyEvent* event)
{
    if (isContextMenuKey(event)) {
        event->accept();
        openContextMenuAt(viewport(), visualRect(currentIndex()).center());
        return;
    }
    switch (event->key()) {
    case Qt::Key_F2:
        event->accept();
        openEditor(EditorStart::CaretAtEnd);
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        event->accept();
        openEditor(EditorStart::SelectAll);
        return;
    case Qt::Key_Escape:
        event->accept();
        return;
    case Qt::Key_Backspace:
        event->accept();
        openEditor(EditorStart::SelectAll);
        if (CellEditor* line = editor())
            QCoreApplication::sendEvent(line, event);  // empties the selected text
        return;
    default:
        break;
    }
    if (isTypedCharacter(event)) {
        event->accept();
        // A character the cell cannot hold does not open the editor either.
        const QString refusal = cellRefusal(event->text());
        if (!refusal.isEmpty()) {
            emit inputRefused(refusal);
            return;
        }
        openEditor(EditorStart::SelectAll);
        if (CellEditor* line = editor())
            QCoreApplication::sendEvent(line, event);  // replaces the selected text
        return;
    }
    // Movement keys end up here: the base view asks moveCursor for the target and selectionCommand
    // for the selection.
    QTableView::keyPressEvent(event);
}

void StringGrid::mousePressEvent(QMouseEvent* event)
{
    // Other buttons leave the current cell and the selection as they are.
    if (event->button() != Qt::LeftButton) {
        event->accept();
        return;
    }
    // Read before the base call, which makes the clicked cell current.
    const QModelIndex before = currentIndex();
    const QModelIndex hit = indexAt(event->position().toPoint());
    QTableView::mousePressEvent(event);
    // A second click on the current cell opens the editor there.
    if (hit.isValid() && hit == before && currentIndex() == hit
        && !(event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier)))
        openEditor(EditorStart::SelectAll);
}

void StringGrid::mouseDoubleClickEvent(QMouseEvent* event)
{
    // On a cell that was not current, the first press makes it current and this one, counted as a
    // second click, opens the editor.
    mousePressEvent(event);
}

void StringGrid::mouseMoveEvent(QMouseEvent* event)
{
    // The press that opened the editor does not go on to select cells.
    if (editorOpen()) {
        event->accept();
        return;
    }
    QTableView::mouseMoveEvent(event);
}

void StringGrid::connectEditor(CellEditor* line)
{
    connect(line, &CellEditor::closeRequested, this, &StringGrid::closeEditorAndStore);
    connect(line, &CellEditor::moveRequested, this, &StringGrid::editorMove);
    connect(line, &CellEditor::leaveRequested, this, &StringGrid::editorLeave);
    connect(line, &CellEditor::focusLost, this, [this] { setFocus(); });
    connect(line, &CellEditor::refused, this, &StringGrid::inputRefused);
}

void StringGrid::editorMove(int key, Qt::KeyboardModifiers modifiers)
{
    CursorAction action = MoveDown;
    switch (key) {
    case Qt::Key_Up:
        action = MoveUp;
        break;
    case Qt::Key_PageUp:
        action = MovePageUp;
        break;
    case Qt::Key_PageDown:
        action = MovePageDown;
        break;
    default:
        break;
    }
    // At the first or last row the current cell cannot move: the editor stays.
    const QModelIndex target = moveCursor(action, modifiers);
    // When the target lay outside the model's window, moveCursor has already closed the editor and
    // moved the current cell; the rows then match, and returning avoids a second move.
    if (!target.isValid() || target.row() == currentIndex().row())
        return;
    closeEditorAndStore();
    // Replayed as a key press so that the modifiers shape the selection as they do without an
    // editor.
    QKeyEvent press(QEvent::KeyPress, key, modifiers);
    QTableView::keyPressEvent(&press);
}

void StringGrid::editorLeave(bool forward)
{
    closeEditorAndStore();
    // The search for the next widget starts from the one with the focus, so the grid takes it
    // first.
    setFocus(Qt::TabFocusReason);
    QTableView::focusNextPrevChild(forward);
}

}  // namespace vt::ui
