#include "ui/grid/cell_editor.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QValidator>

#include <limits>

#include "ui/grid/cell_input.h"
#include "ui/grid/menu_key.h"

namespace vt::ui {

namespace {

// The last guard: any change that would bring in what a cell cannot hold (a
// drop, an input method) is undone by the line edit.
class CellTextValidator : public QValidator {
public:
    using QValidator::QValidator;
    State validate(QString& input, int& /*pos*/) const override
    {
        return cellRefusal(input).isEmpty() ? Acceptable : Invalid;
    }
};

bool isTypedCharacter(const QKeyEvent* event)
{
    const QString text = event->text();
    return !text.isEmpty() && text.at(0).unicode() >= 32 && text.at(0).unicode() != 127;
}

}  // namespace

CellEditor::CellEditor(QWidget* parent) : QLineEdit(parent)
{
    setObjectName(QStringLiteral("InplaceEditor"));
    // A cell has no length limit; QLineEdit would cut its text at 32767.
    setMaxLength(std::numeric_limits<int>::max());
    setFrame(false);
    setAcceptDrops(false);
    setValidator(new CellTextValidator(this));
}

void CellEditor::pasteFrom(QClipboard::Mode mode)
{
    const QString text = QGuiApplication::clipboard()->text(mode);
    const QString refusal = editorPasteRefusal(text);
    if (!refusal.isEmpty()) {
        emit refused(refusal);
        return;
    }
    insert(text);
}

bool CellEditor::event(QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const bool plain = !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
        if (plain && (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab)) {
            const bool forward = key->key() == Qt::Key_Tab && !(key->modifiers() & Qt::ShiftModifier);
            emit leaveRequested(forward);
            return true;
        }
    }
    return QLineEdit::event(event);
}

void CellEditor::keyPressEvent(QKeyEvent* event)
{
    if (event->matches(QKeySequence::Paste)) {
        event->accept();
        pasteFrom(QClipboard::Clipboard);
        return;
    }
    if (isContextMenuKey(event)) {
        event->accept();
        openContextMenuAt(this, cursorRect().center());
        return;
    }
    switch (event->key()) {
    case Qt::Key_Escape:
        event->accept();  // neither closes nor undoes
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        event->accept();
        if (event->modifiers() & Qt::ControlModifier)
            emit refused(cellRefusal(QStringLiteral("\r\n")));
        else
            emit closeRequested();
        return;
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
        event->accept();
        emit moveRequested(event->key(), event->modifiers());
        return;
    default:
        break;
    }
    if (isTypedCharacter(event)) {
        const QString refusal = cellRefusal(event->text());
        if (!refusal.isEmpty()) {
            event->accept();
            emit refused(refusal);
            return;
        }
    }
    QLineEdit::keyPressEvent(event);
}

void CellEditor::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::MiddleButton && QGuiApplication::clipboard()->supportsSelection()
        && rect().contains(event->position().toPoint())) {
        event->accept();
        pasteFrom(QClipboard::Selection);
        return;
    }
    QLineEdit::mouseReleaseEvent(event);
}

void CellEditor::contextMenuEvent(QContextMenuEvent* event)
{
    QMenu* menu = createStandardContextMenu();
    menu->setAttribute(Qt::WA_DeleteOnClose);
    if (auto* paste = menu->findChild<QAction*>(QStringLiteral("edit-paste"))) {
        disconnect(paste, &QAction::triggered, this, &QLineEdit::paste);
        connect(paste, &QAction::triggered, this,
                [this] { pasteFrom(QClipboard::Clipboard); });
    }
    menu->popup(event->globalPos());
}

void CellEditor::hideEvent(QHideEvent* event)
{
    // Closed while its window is not active (a load from the save prompt):
    // the window would otherwise keep this editor as the widget to focus
    // when it is active again, and pass the focus on to the width box.
    // A window that hides with the editor in it is left alone.
    if (isHidden() && !hasFocus() && window()->focusWidget() == this)
        emit focusLost();
    QLineEdit::hideEvent(event);
}

bool CellEditor::focusNextPrevChild(bool /*next*/)
{
    // Qt asks this when it hides the editor while it has the focus (a load,
    // a row taken away): the focus goes back to the grid, not to the next
    // control. Tab never gets here; event() takes it first.
    emit focusLost();
    return true;
}

}  // namespace vt::ui
