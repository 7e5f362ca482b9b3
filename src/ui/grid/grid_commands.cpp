#include "ui/grid/grid_commands.h"

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QInputDialog>
#include <QMenu>

#include "table/cell_writes.h"
#include "table/table_edits.h"
#include "ui/grid/cell_input.h"
#include "ui/grid/cell_table_model.h"
#include "ui/grid/clipboard_block.h"
#include "ui/grid/cp1251.h"
#include "ui/windows/failure.h"
#include "ui/grid/string_grid.h"

namespace vt::ui {

namespace {

// Why the clipboard's text cannot be pasted; empty when it can. Its cells
// are checked one by one only when the text holds a character that no cell
// can, to name it as typing it would.
QString pasteRefusal(const QString& text, const std::optional<ByteBlock>& block)
{
    if (!block) {
        for (const QStringList& row : textToBlock(text)) {
            for (const QString& cell : row) {
                if (QString refusal = cellRefusal(cell); !refusal.isEmpty())
                    return refusal;
            }
        }
        return {};
    }
    for (int row = 0; row < block->height(); ++row) {
        for (int col = 0; col < block->width(); ++col) {
            const std::string_view cell = block->cell(col, row);
            if (cell.find_first_of(";\r\n") != std::string_view::npos)
                return cellRefusal(decodeCp1251(cell));
        }
    }
    return {};
}

}  // namespace

GridCommands::GridCommands(StringGrid& grid, QObject* parent) : QObject(parent), grid_(grid)
{
    CutAction = addAction("CutAction", QStringLiteral("Вырезать"), QKeySequence::keyBindings(QKeySequence::Cut),
                          &GridCommands::cut);
    CopyAction = addAction("CopyAction", QStringLiteral("Копировать"),
                           QKeySequence::keyBindings(QKeySequence::Copy), &GridCommands::copy);
    PasteAction = addAction("PasteAction", QStringLiteral("Вставить"),
                            QKeySequence::keyBindings(QKeySequence::Paste), &GridCommands::paste);
    ClearAction = addAction("ClearAction", QStringLiteral("Очистить"), {QKeySequence(Qt::Key_Delete)},
                            &GridCommands::clear);
    SelectAllAction = addAction("SelectAllAction", QStringLiteral("Выделить всё"),
                                {QKeySequence::SelectAll}, &GridCommands::selectAll);
    // Ctrl++ and Ctrl+-, as in spreadsheets; Ctrl+= for keyboards where "+"
    // needs Shift.
    InsertRowAction = addAction("InsertRowAction", QStringLiteral("Вставить строку"),
                                {QKeySequence(Qt::CTRL | Qt::Key_Plus), QKeySequence(Qt::CTRL | Qt::Key_Equal)},
                                &GridCommands::insertRow);
    DeleteRowsAction = addAction("DeleteRowsAction", QStringLiteral("Удалить строки"),
                                 {QKeySequence(Qt::CTRL | Qt::Key_Minus)}, &GridCommands::deleteRows);
    GoToRowAction = addAction("GoToRowAction", QStringLiteral("Перейти к строке…"),
                              {QKeySequence(Qt::CTRL | Qt::Key_G)}, &GridCommands::goToRow);

    grid_.setContextMenuPolicy(Qt::CustomContextMenu);
    connect(&grid_, &QWidget::customContextMenuRequested, this, &GridCommands::showContextMenu);
}

QAction* GridCommands::addAction(const char* name, const QString& text, const QList<QKeySequence>& keys,
                                 void (GridCommands::*handler)())
{
    auto* action = new QAction(text, this);
    action->setObjectName(QLatin1String(name));
    action->setShortcuts(keys);
    // Only while the grid has the focus: the width box keeps its own keys.
    action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    grid_.addAction(action);
    connect(action, &QAction::triggered, this, [this, handler] { runAction([this, handler] { (this->*handler)(); }); });
    return action;
}

void GridCommands::addClipboardActions(QMenu* menu) const
{
    for (QAction* action : {CutAction, CopyAction, PasteAction, ClearAction, SelectAllAction})
        menu->addAction(action);
}

void GridCommands::addRowActions(QMenu* menu) const
{
    menu->addAction(InsertRowAction);
    menu->addAction(DeleteRowsAction);
}

QRect GridCommands::selectedViewRange() const
{
    QRect range;
    for (const QItemSelectionRange& part : grid_.selectionModel()->selection()) {
        const QRect cells(QPoint(part.left(), part.top()), QPoint(part.right(), part.bottom()));
        range = range.isNull() ? cells : range.united(cells);
    }
    if (range.isNull()) {
        // Nothing at all when a filtered view shows no row.
        const QModelIndex current = grid_.currentIndex();
        if (current.isValid())
            range = QRect(current.column(), current.row(), 1, 1);
    }
    // Columns as the table's; rows stay the grid's, past the window's start
    // (tableRowOf).
    const CellTableModel* model = grid_.cellModel();
    if (!range.isNull())
        range.translate(model->windowColumn(), model->windowRow());
    return range;
}

QRect GridCommands::selectedRange() const
{
    const QRect range = selectedViewRange();
    if (range.isNull())
        return QRect(grid_.currentCell(), QSize(1, 1));
    return tableRange(range);
}

int GridCommands::tableRowOf(int viewRow) const
{
    const CellTableModel* model = grid_.cellModel();
    const int shown = model->shownRowCount();
    if (viewRow < shown)
        return model->shownTableRow(viewRow);
    // Below the last row shown: rows the table grows by at its bottom.
    return grid_.table().RowCount() + (viewRow - shown);
}

QRect GridCommands::tableRange(const QRect& viewRange) const
{
    const int top = tableRowOf(viewRange.top());
    return QRect(viewRange.left(), top, viewRange.width(), tableRowOf(viewRange.bottom()) - top + 1);
}

CellWrites GridCommands::fill(const QRect& viewRange, std::string_view text) const
{
    CellWrites changes;
    for (int viewRow = viewRange.top(); viewRow <= viewRange.bottom(); ++viewRow) {
        const int row = tableRowOf(viewRow);
        for (int col = viewRange.left(); col <= viewRange.right(); ++col)
            changes.add(col, row, text);
    }
    return changes;
}

void GridCommands::copy()
{
    grid_.closeEditorAndStore();
    const QRect range = selectedViewRange();
    if (range.isNull())
        return;
    const CellTable& table = grid_.table();
    std::string text;
    for (int viewRow = range.top(); viewRow <= range.bottom(); ++viewRow) {
        const int row = tableRowOf(viewRow);
        for (int col = range.left(); col <= range.right(); ++col) {
            if (col > range.left())
                text.push_back('\t');
            appendClipboardCell(table.Cells(col, row), text);
        }
        text.push_back('\n');
    }
    QGuiApplication::clipboard()->setText(decodeCp1251(text));
}

void GridCommands::cut()
{
    copy();
    if (selectedViewRange().isNull())
        return;
    grid_.edits().changeCells(fill(selectedViewRange(), {}), grid_.table().shape(), "вырезание");
}

void GridCommands::clear()
{
    grid_.closeEditorAndStore();
    if (selectedViewRange().isNull())
        return;
    grid_.edits().changeCells(fill(selectedViewRange(), {}), grid_.table().shape(), "очистка");
}

void GridCommands::paste()
{
    grid_.closeEditorAndStore();
    const QString text = QGuiApplication::clipboard()->text();
    std::optional<ByteBlock> block;
    {
        std::string bytes;
        if (encodeCp1251Into(text, bytes))
            block.emplace(bytes);
    }
    // The whole block is refused when any of its cells could not be kept.
    if (const QString refusal = pasteRefusal(text, block); !refusal.isEmpty()) {
        emit refused(QStringLiteral("Вставка отменена. ") + refusal);
        return;
    }
    if (!block || block->empty())
        return;

    // Rows count in the rows shown: a filtered view pastes into the rows it
    // shows, one after the other.
    const QRect selection = selectedViewRange();
    const QModelIndex current = grid_.currentIndex();
    if (!current.isValid())
        return;
    const CellTableModel* model = grid_.cellModel();
    const QPoint origin(model->tableColumn(current.column()), model->windowRow() + current.row());
    CellWrites changes;
    QRect target;
    if (block->height() == 1 && block->width() == 1
        && static_cast<long long>(selection.width()) * selection.height() > 1) {
        // One value over a larger selection fills it, as spreadsheets do.
        target = selection;
        changes = fill(target, block->cell(0, 0));
    } else {
        target = QRect(origin, QSize(block->width(), block->height()));
        for (int r = 0; r < block->height(); ++r) {
            const int row = tableRowOf(origin.y() + r);
            for (int c = 0; c < block->width(); ++c)
                changes.add(origin.x() + c, row, block->cell(c, r));
        }
    }
    const QRect tableTarget = tableRange(target);

    // The table grows to take the whole block; new columns are numbered in
    // the header row as a load numbers them.
    const CellTable& table = grid_.table();
    Shape shape = table.shape();
    shape.colCount = std::max(shape.colCount, tableTarget.right() + 1);
    shape.rowCount = std::max(shape.rowCount, tableTarget.bottom() + 1);
    if (shape.fixedRows > 0) {
        for (int col = table.ColCount(); col < shape.colCount; ++col) {
            if (table.Cells(col, 0).empty())
                changes.add(col, 0, std::to_string(col));
        }
    }
    grid_.edits().changeCells(changes, shape, "вставка");
    grid_.selectRange(tableTarget);
}

void GridCommands::selectAll()
{
    grid_.closeEditorAndStore();
    grid_.selectAll();
}

void GridCommands::insertRow()
{
    grid_.closeEditorAndStore();
    const QPoint current = grid_.currentCell();
    grid_.edits().insertRows(current.y(), 1);
    grid_.goToCell(current.x(), current.y());
}

void GridCommands::deleteRows()
{
    grid_.closeEditorAndStore();
    const QRect range = selectedViewRange();
    if (range.isNull())
        return;
    const int col = grid_.currentCell().x();
    // The selected rows shown, as runs of the table's rows: a filtered view
    // deletes none of the rows it hides between them.
    std::vector<std::pair<int, int>> runs;
    for (int viewRow = range.top(); viewRow <= range.bottom(); ++viewRow) {
        const int row = tableRowOf(viewRow);
        if (!runs.empty() && runs.back().first + runs.back().second == row)
            ++runs.back().second;
        else
            runs.emplace_back(row, 1);
    }
    grid_.edits().removeRowRuns(runs);
    // The row shown after the last one deleted takes their place.
    const int viewRow = std::min(range.top(), grid_.cellModel()->shownRowCount() - 1);
    grid_.goToCell(col, viewRow >= 0 ? tableRowOf(viewRow) : grid_.table().FixedRows());
}

void GridCommands::goToRow()
{
    const CellTable& table = grid_.table();
    const int first = table.FixedRows();
    const int last = table.RowCount() - 1;
    bool ok = false;
    const int row = QInputDialog::getInt(&grid_, QStringLiteral("Перейти к строке"),
                                         QStringLiteral("Номер строки (%1–%2):").arg(first).arg(last),
                                         grid_.currentCell().y(), first, last, 1, &ok);
    if (ok)
        grid_.revealCell(grid_.currentCell().x(), row);
}

void GridCommands::showContextMenu(const QPoint& at)
{
    // A click outside the selection makes the clicked cell the one acted on.
    const QModelIndex clicked = grid_.indexAt(at);
    if (clicked.isValid() && !grid_.selectionModel()->isSelected(clicked))
        grid_.goToCell(grid_.cellModel()->tableColumn(clicked.column()), grid_.cellModel()->tableRow(clicked.row()));
    QMenu menu(&grid_);
    addClipboardActions(&menu);
    menu.addSeparator();
    addRowActions(&menu);
    menu.exec(grid_.viewport()->mapToGlobal(at));
}

}  // namespace vt::ui
