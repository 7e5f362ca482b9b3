#include "ui/grid/string_grid.h"

#include <algorithm>

#include <QKeyEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QProxyStyle>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QWheelEvent>

#include "ui/grid/cell_delegate.h"
#include "ui/grid/cell_editor.h"
#include "ui/grid/cell_input.h"
#include "ui/grid/cell_table_model.h"
#include "ui/grid/header_row.h"
#include "ui/grid/move_target.h"
#include "ui/grid/wheel_window.h"

namespace vt::ui {

namespace {

// The style draws a selected cell's background before the delegate paints
// it; the delegate paints its own, leaving the current cell unhighlighted.
class GridStyle : public QProxyStyle {
public:
    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget) const override
    {
        if (element == PE_PanelItemViewRow)
            return;
        QProxyStyle::drawPrimitive(element, option, painter, widget);
    }
};

bool isMovementKey(int key)
{
    switch (key) {
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Home:
    case Qt::Key_End:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
        return true;
    default:
        return false;
    }
}

}  // namespace

StringGrid::StringGrid(TableEdits& edits, QWidget* parent)
    : QTableView(parent),
      edits_(edits),
      table_(edits.table()),
      model_(new CellTableModel(edits, this)),
      header_(new HeaderRow(this)),
      delegate_(new CellDelegate(this)),
      frozen_(*this,
              [this](int col) { return sectionSizeOf(model_->tableColumn(col)); })
{
    auto* style = new GridStyle;
    style->setParent(this);
    setStyle(style);
    setHorizontalHeader(header_);
    setModel(model_);
    setItemDelegate(delegate_);

    QHeaderView* rows = verticalHeader();
    rows->hide();
    rows->setMinimumSectionSize(0);
    rows->setSectionResizeMode(QHeaderView::Fixed);
    rows->setDefaultSectionSize(CellTable::kDefaultRowHeight + 1);  // the row and its grid line

    setCornerButtonEnabled(false);
    setSelectionMode(QAbstractItemView::ContiguousSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setEditTriggers(QAbstractItemView::NoEditTriggers);  // the grid opens its editor itself
    setTabKeyNavigation(false);                           // Tab leaves the grid
    setWordWrap(false);
    setTextElideMode(Qt::ElideNone);
    setShowGrid(true);
    setGridStyle(Qt::SolidLine);
    setDragEnabled(false);
    verticalScrollBar()->setTracking(false);  // no scrolling while the thumb is dragged
    horizontalScrollBar()->setTracking(false);

    connect(model_, &QAbstractItemModel::modelAboutToBeReset, this, &StringGrid::rememberCurrent);
    connect(model_, &QAbstractItemModel::modelAboutToBeReset, this, &StringGrid::rememberPlace);
    // Rows and columns going in or out move the current cell with them (an
    // insert, a delete, a paste that grows the table, their undo and redo);
    // the anchor left behind would make Shift+arrows select from elsewhere.
    connect(model_, &QAbstractItemModel::rowsInserted, this, &StringGrid::anchorAtCurrent);
    connect(model_, &QAbstractItemModel::rowsRemoved, this, &StringGrid::anchorAtCurrent);
    connect(model_, &QAbstractItemModel::columnsInserted, this, &StringGrid::anchorAtCurrent);
    connect(model_, &QAbstractItemModel::columnsRemoved, this, &StringGrid::anchorAtCurrent);
    connect(model_, &CellTableModel::countsAboutToChange, this, &StringGrid::rememberCurrent);
    connect(model_, &CellTableModel::countsChanged, this, &StringGrid::countsChanged);
    connect(model_, &CellTableModel::tableWasReset, this, &StringGrid::tableWasReset);
    connect(model_, &CellTableModel::columnWidthsChanged, this, &StringGrid::applyWidths);
    connect(model_, &CellTableModel::windowMoved, this, &StringGrid::windowMoved);
    connect(header_, &HeaderRow::borderDragged, this, &StringGrid::borderDragged);
    connect(delegate_, &CellDelegate::editorCreated, this, &StringGrid::connectEditor);
    // Closing the editor, however it happens, ends the editing of its cell.
    connect(delegate_, &CellDelegate::editorDestroyed, this, [this] { edits_.finishTyping(); });

    connect(model_, &QAbstractItemModel::modelReset, this, [this] { frozen_.columnsChanged(true); });
    connect(model_, &QAbstractItemModel::columnsInserted, this, [this] { frozen_.columnsChanged(false); });
    connect(model_, &QAbstractItemModel::columnsRemoved, this, [this] { frozen_.columnsChanged(false); });

    showHeaderRow();
    applyWidths();
    placeCurrent(0, table_.FixedRows(), false);
}

QPoint StringGrid::currentCell() const
{
    const QModelIndex current = currentIndex();
    if (!current.isValid())
        return {0, table_.FixedRows()};
    return {model_->tableColumn(current.column()), model_->tableRow(current.row())};
}

CellEditor* StringGrid::editor() const
{
    return delegate_->editor();
}

void StringGrid::goToCell(int col, int row)
{
    closeEditorAndStore();
    placeCurrent(std::clamp(col, 0, table_.ColCount() - 1),
                 std::clamp(row, table_.FixedRows(), table_.RowCount() - 1), true);
}

void StringGrid::revealCell(int col, int row)
{
    const int within = std::clamp(row, table_.FixedRows(), table_.RowCount() - 1);
    if (model_->filtered() && within >= table_.FixedRows() && !model_->rowShown(within))
        emit rowFilteredOut(within);
    goToCell(col, row);
}

void StringGrid::selectRange(const QRect& range)
{
    closeEditorAndStore();
    model_->bringIntoWindow(range);
    goToCell(range.left(), range.top());
    const QModelIndex first = model_->indexOfCell(range.left(), range.top());
    const QModelIndex last = model_->indexOfCell(range.right(), range.bottom());
    // A range past the window's edge stays on its first cell.
    if (first.isValid() && last.isValid())
        selectionModel()->select(QItemSelection(first, last), QItemSelectionModel::ClearAndSelect);
}

void StringGrid::setCurrentCellMarked(bool marked)
{
    currentMarked_ = marked;
    viewport()->update();
}

void StringGrid::restorePlace()
{
    const Place place = place_.within(table_.shape());
    model_->moveWindowTo(place.windowColumn, place.windowRow);
    // The anchor first (placing a cell makes it the anchor), then the
    // current cell without touching the anchor or the selection.
    placeCurrent(place.anchor.x(), place.anchor.y(), false);
    const QPersistentModelIndex start = selectionStart_;
    const QModelIndex target = model_->indexOfCell(place.current.x(), place.current.y());
    if (target.isValid())
        selectionModel()->setCurrentIndex(target, QItemSelectionModel::NoUpdate);
    selectionStart_ = start;  // the next save keeps it too
    const QRect& selection = place.selection;
    const QModelIndex first = model_->indexOfCell(selection.left(), selection.top());
    const QModelIndex last = model_->indexOfCell(selection.right(), selection.bottom());
    if (first.isValid() && last.isValid())
        selectionModel()->select(QItemSelection(first, last), QItemSelectionModel::ClearAndSelect);
    // The scroll bars take their new ranges from the laid-out table first.
    updateGeometries();
    horizontalScrollBar()->setValue(place.hScroll);
    verticalScrollBar()->setValue(place.vScroll);
}

std::optional<QPoint> StringGrid::targetOf(CursorAction action, Qt::KeyboardModifiers modifiers,
                                          const QModelIndex& current) const
{
    // In table columns and shown rows (counted from 0 past the window).
    const QPoint cell(model_->tableColumn(current.column()), model_->windowRow() + current.row());
    const QSize cells(table_.ColCount(), model_->shownRowCount());
    const int page = std::max(1, viewport()->height() / std::max(1, verticalHeader()->defaultSectionSize()) - 1);
    return moveTarget(keyOf(action), modifiers, cell, cells, page);
}

int StringGrid::keyOf(CursorAction action)
{
    switch (action) {
    case MoveUp:
        return Qt::Key_Up;
    case MoveDown:
        return Qt::Key_Down;
    case MoveLeft:
        return Qt::Key_Left;
    case MoveRight:
        return Qt::Key_Right;
    case MoveHome:
        return Qt::Key_Home;
    case MoveEnd:
        return Qt::Key_End;
    case MovePageUp:
        return Qt::Key_PageUp;
    case MovePageDown:
        return Qt::Key_PageDown;
    default:
        return 0;  // Tab and Shift+Tab leave the grid
    }
}

QModelIndex StringGrid::moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers)
{
    const QModelIndex current = currentIndex();
    // With a window over the table, a move past its edge moves the window
    // first, and Ctrl goes to the table's ends rather than the window's.
    if (current.isValid() && (model_->rowsWindowed() || model_->columnsWindowed())) {
        if (const std::optional<QPoint> target = targetOf(action, modifiers, current)) {
            const int col = target->x();
            const int row = model_->shownTableRow(target->y());
            const QModelIndex within = model_->indexOfCell(col, row);
            if (within.isValid() && (modifiers & Qt::ControlModifier))
                return within;
            if (!within.isValid()) {
                placeCurrent(col, row, false);
                return currentIndex();
            }
        }
    }
    // Left and right go to the next column over the frozen border, also to
    // one scrolled out of view, which then comes back into view.
    if (frozen_.active() && current.isValid() && frozen_.scrolled() > 0 && !(modifiers & Qt::ControlModifier)) {
        const int col = current.column();
        if (action == MoveLeft && col == frozen_.count() + frozen_.scrolled())
            return current.siblingAtColumn(col - 1);
        if (action == MoveRight && col == frozen_.count() - 1)
            return current.siblingAtColumn(col + 1);
    }
    if (!(modifiers & Qt::ControlModifier) || !current.isValid())
        return QTableView::moveCursor(action, modifiers);
    switch (action) {
    case MoveUp:
        return model_->index(0, current.column());
    case MoveDown:
        return model_->index(model_->rowCount() - 1, current.column());
    case MoveLeft:
        return model_->index(current.row(), 0);
    case MoveRight:
        return model_->index(current.row(), model_->columnCount() - 1);
    default:
        return QTableView::moveCursor(action, modifiers);
    }
}

QItemSelectionModel::SelectionFlags StringGrid::selectionCommand(const QModelIndex& index,
                                                                 const QEvent* event) const
{
    // The current cell placed by a command, not by a key or a click: the
    // keys held meanwhile (Shift of Ctrl++ on many keyboards) have no say.
    // A command without the Current flag also makes the cell the anchor.
    if (event == nullptr)
        return placing_;
    // Ctrl with a movement key moves without touching the selection in Qt's
    // views; here it collapses the selection, and with Shift extends it, as
    // spreadsheets do.
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<const QKeyEvent*>(event);
        if (isMovementKey(key->key()) && (key->modifiers() & Qt::ControlModifier)) {
            return (key->modifiers() & Qt::ShiftModifier) ? QItemSelectionModel::SelectCurrent
                                                           : QItemSelectionModel::ClearAndSelect;
        }
    }
    return QTableView::selectionCommand(index, event);
}

void StringGrid::setSelection(const QRect& rect, QItemSelectionModel::SelectionFlags command)
{
    // Keys and the mouse select from the rectangle's first corner, the
    // anchor's centre (the rectangle is not normalised).
    const QModelIndex start = indexAt(rect.topLeft());
    if (start.isValid())
        selectionStart_ = start;
    QTableView::setSelection(rect, command);
}

void StringGrid::currentChanged(const QModelIndex& current, const QModelIndex& previous)
{
    // Moved without extending a selection, the current cell is the anchor;
    // a key or a click that extends one sets it again in setSelection.
    selectionStart_ = current;
    QTableView::currentChanged(current, previous);
}

void StringGrid::paintEvent(QPaintEvent* event)
{
    QTableView::paintEvent(event);
    if (frozen_.active()) {
        QPainter painter(viewport());
        frozen_.paintBorder(painter);
    }
    if (!currentMarked_ || hasFocus())
        return;
    const QRect cell = visualRect(currentIndex());
    if (cell.isEmpty() || !event->rect().intersects(cell))
        return;
    QPainter painter(viewport());
    painter.setPen(QPen(palette().color(QPalette::Highlight), 2));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(cell.adjusted(1, 1, -1, -1));
}

void StringGrid::rememberCurrent()
{
    place_.rememberCell(currentCell());
}

void StringGrid::rememberPlace()
{
    QRect selection;
    for (const QItemSelectionRange& range : selectionModel()->selection()) {
        const QRect cells(QPoint(model_->tableColumn(range.left()), model_->tableRow(range.top())),
                          QPoint(model_->tableColumn(range.right()), model_->tableRow(range.bottom())));
        selection = selection.isNull() ? cells : selection.united(cells);
    }
    const QPoint current = currentCell();
    const QPoint anchor = selectionStart_.isValid()
        ? QPoint(model_->tableColumn(selectionStart_.column()), model_->tableRow(selectionStart_.row()))
        : current;
    place_.remember(Place{current, anchor, selection.isNull() ? QRect(current, QSize(1, 1)) : selection,
                          horizontalScrollBar()->value(), verticalScrollBar()->value(), model_->windowRow(),
                          model_->windowColumn()});
}

void StringGrid::anchorAtCurrent()
{
    const QModelIndex current = currentIndex();
    if (!current.isValid())
        return;
    const QScopedValueRollback<QItemSelectionModel::SelectionFlags> keepSelection(
        placing_, QItemSelectionModel::NoUpdate);
    setCurrentIndex(current);
    selectionStart_ = current;
}

void StringGrid::countsChanged(const vt::Shape& from, const vt::Shape& to)
{
    showHeaderRow();
    if (from.colCount != to.colCount || from.fixedRows != to.fixedRows)
        applyWidths();
    if (from.fixedRows != to.fixedRows) {
        placeCurrent(0, to.fixedRows, false);
        toTopLeft();
        return;
    }
    // A current cell beyond the new counts moves to the last column or row.
    const QPoint remembered = place_.cell();
    const int col = std::min(remembered.x(), to.colCount - 1);
    const int row = std::min(remembered.y(), to.rowCount - 1);
    placeCurrent(col, row, QPoint(col, row) != remembered);
}

void StringGrid::tableWasReset(const ResetSummary& summary)
{
    showHeaderRow();
    applyWidths();
    const vt::Shape& now = table_.shape();
    if (summary.fixedRowsChanged) {
        placeCurrent(0, now.fixedRows, false);
        toTopLeft();
        return;
    }
    // Where the current cell would be after the counts went down to their
    // lowest during the load and then up again.
    int col = std::min(place_.cell().x(), summary.lowestColCount - 1);
    int row = std::min(place_.cell().y(), summary.lowestRowCount - 1);
    col = std::clamp(col, 0, now.colCount - 1);
    row = std::clamp(row, now.fixedRows, now.rowCount - 1);
    placeCurrent(col, row, true);
}

void StringGrid::placeCurrent(int col, int row, bool scroll)
{
    QModelIndex target = model_->indexOfCell(col, row);
    if (!target.isValid() && model_->rowShown(row)) {
        // Outside the window: the window moves to the cell. The editor's
        // index would show another cell then; its text goes to its own.
        closeEditorAndStore();
        model_->bringIntoWindow(col, row);
        target = model_->indexOfCell(col, row);
    }
    if (!target.isValid())
        return;
    // The selection collapses onto the current cell, which is also the
    // anchor (selectionCommand).
    setCurrentIndex(target);
    if (scroll)
        scrollTo(target);
}

void StringGrid::toTopLeft()
{
    verticalScrollBar()->setValue(0);
    horizontalScrollBar()->setValue(0);
}

void StringGrid::windowMoved(bool columnsMoved)
{
    if (columnsMoved) {
        // Frozen columns would be other columns of the table now.
        if (frozen_.active())
            freezeColumns(0);
        applyWidths();
    }
    // A change of the table reset the model: the current cell goes back
    // to its table cell, or as near as the table allows.
    if (!currentIndex().isValid()) {
        const int col = std::clamp(place_.cell().x(), 0, table_.ColCount() - 1);
        const int row = std::clamp(place_.cell().y(), table_.FixedRows(), table_.RowCount() - 1);
        placeCurrent(col, row, true);
    }
    selectionStart_ = currentIndex();
    emit windowChanged();
}

void StringGrid::wheelEvent(QWheelEvent* event)
{
    if (wheelMovesWindow(*this, *event)) {
        event->accept();
        return;
    }
    QTableView::wheelEvent(event);
}

void StringGrid::showHeaderRow()
{
    header_->setVisible(table_.FixedRows() > 0);
}

void StringGrid::freezeColumns(int count)
{
    frozen_.freeze(count);
    updateGeometries();
    // Once the view has laid out the columns shown again.
    QMetaObject::invokeMethod(this, [this] { scrollTo(currentIndex()); }, Qt::QueuedConnection);
}

void StringGrid::scrollTo(const QModelIndex& index, ScrollHint hint)
{
    if (!frozen_.active() || !index.isValid()) {
        QTableView::scrollTo(index, hint);
        return;
    }
    // Sideways the frozen columns scroll by hiding columns; up and down as
    // ever, through a frozen cell of the row, which needs no sideways move.
    frozen_.bringIntoView(index.column());
    QTableView::scrollTo(index.siblingAtColumn(0), hint == PositionAtCenter ? EnsureVisible : hint);
}

void StringGrid::scrollContentsBy(int dx, int dy)
{
    if (frozen_.active() && dx != 0) {
        // The view's own placing of its scroll bar counts in other units.
        if (!placingScrollBars_)
            frozen_.scrollTo(horizontalScrollBar()->value());
        dx = 0;
    }
    QTableView::scrollContentsBy(dx, dy);
}

void StringGrid::updateGeometries()
{
    placingScrollBars_ = true;
    QTableView::updateGeometries();
    placingScrollBars_ = false;
    frozen_.placeScrollBar();
}

}  // namespace vt::ui
