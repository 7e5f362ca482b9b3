#include "ui/grid/grid_commands.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QMenu>

#include "table/cell_writes.h"
#include "table/table_edits.h"
#include "ui/grid/cell_input.h"
#include "ui/grid/cell_table_model.h"
#include "ui/grid/clipboard_block.h"
#include "ui/grid/cp1251.h"
#include "ui/grid/paste_read.h"
#include "ui/grid/row_number_dialog.h"
#include "ui/windows/long_work.h"
#include "ui/windows/failure.h"
#include "ui/grid/string_grid.h"

namespace vt::ui {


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
    const auto started = StepProgress::Clock::now();
    const QString what = QStringLiteral("Вставка в таблицу «%1»").arg(tableName_ ? tableName_() : QString());

    // Reading and checking the text runs aside, on what it owns alone: «Остановить»
    // there leaves the table, its history and the selection as they were, while
    // the reading, told so, ends unseen at its next look and lets go of the text.
    struct Reading {
        PasteRead read;
        std::exception_ptr failure;
        std::atomic<bool> stopped = false;
    };
    const auto reading = std::make_shared<Reading>();
    const bool done = runAside(grid_.window(), what, [reading, text = QGuiApplication::clipboard()->text()]() mutable {
        try {
            reading->read = readPaste(std::move(text), &reading->stopped);
        } catch (...) {
            reading->failure = std::current_exception();
        }
    });
    if (!done) {
        reading->stopped = true;
        return;
    }
    if (reading->failure)
        std::rethrow_exception(reading->failure);
    // The whole block is refused when any of its cells could not be kept.
    if (!reading->read.refusal.isEmpty()) {
        emit refused(QStringLiteral("Вставка отменена. ") + reading->read.refusal);
        return;
    }
    const ByteBlock& block = *reading->read.block;
    if (block.empty())
        return;

    // Rows count in the rows shown: a filtered view pastes into the rows it
    // shows, one after the other.
    const QRect selection = selectedViewRange();
    const QModelIndex current = grid_.currentIndex();
    if (!current.isValid())
        return;
    // The current cell in table columns and rows shown, as the selection is.
    const CellTableModel* model = grid_.cellModel();
    const QPoint origin(model->tableColumn(current.column()), model->windowRow() + current.row());
    // One value over a larger selection fills it, as spreadsheets do.
    const bool fills = block.height() == 1 && block.width() == 1
                       && static_cast<long long>(selection.width()) * selection.height() > 1;
    const QRect target = fills ? selection : QRect(origin, QSize(block.width(), block.height()));
    const QRect tableTarget = tableRange(target);

    // The table grows to take the whole block; new columns are numbered in
    // the header row as a load numbers them.
    const CellTable& table = grid_.table();
    Shape shape = table.shape();
    shape.colCount = std::max(shape.colCount, tableTarget.right() + 1);
    shape.rowCount = std::max(shape.rowCount, tableTarget.bottom() + 1);
    std::vector<std::string> numbers;
    std::vector<PackedCells::Update> header;
    if (shape.fixedRows > 0 && shape.colCount > table.ColCount()) {
        numbers.reserve(static_cast<std::size_t>(shape.colCount - table.ColCount()));  // the views stay put
        for (int col = table.ColCount(); col < shape.colCount; ++col) {
            if (!table.Cells(col, 0).empty())
                continue;
            numbers.push_back(std::to_string(col));
            header.push_back({col, numbers.back()});
        }
    }

    // Once the cells start changing, the paste runs to its end: the rest
    // shows progress but cannot be stopped. The block's cells go straight
    // into the table, row by row, with no list of them all made first.
    StepProgress progress(grid_.window(), what, Stop::Never, started);
    grid_.edits().changeRows(
        [&](const TableEdits::RowWriter& write) {
            if (!header.empty())
                write(0, header);
            std::vector<PackedCells::Update> cells;
            for (int r = 0; r < target.height(); ++r) {
                cells.clear();
                for (int c = 0; c < target.width(); ++c)
                    cells.push_back({target.left() + c, fills ? block.cell(0, 0) : block.cell(c, r)});
                write(tableRowOf(target.top() + r), cells);
                progress.step();
            }
        },
        shape, [](std::size_t) { return std::string("вставка"); });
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
    if (const std::optional<int> row = askRowNumber(&grid_, first, last, grid_.currentCell().y()))
        grid_.revealCell(grid_.currentCell().x(), *row);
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
