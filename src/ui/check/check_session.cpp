#include "ui/check/check_session.h"

#include <algorithm>
#include <optional>

#include "table/cell_table.h"
#include "ui/grid/cell_table_model.h"
#include "ui/grid/string_grid.h"
#include "ui/windows/number_text.h"

namespace vt::ui {

namespace {

// More rows edited at once than this are judged as a whole table.
constexpr std::size_t kMostRowsFollowed = 10'000;

}  // namespace

const QColor CheckSession::kFindingBackground(255, 170, 150);

CheckSession::CheckSession(StringGrid& grid, QObject* parent) : QObject(parent), grid_(grid)
{
    // Judging a row takes well under a millisecond: edits are followed as
    // soon as the event that made them ends, gathered into one pass.
    refreshTimer_.setSingleShot(true);
    refreshTimer_.setInterval(0);
    connect(&refreshTimer_, &QTimer::timeout, this, &CheckSession::refresh);
    const CellTableModel* model = grid_.cellModel();
    connect(model, &QAbstractItemModel::dataChanged, this, &CheckSession::cellsChanged);
    for (const auto signal : {&QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved,
                              &QAbstractItemModel::columnsInserted, &QAbstractItemModel::columnsRemoved})
        connect(model, signal, this, &CheckSession::wholeTableChanged);
    connect(model, &CellTableModel::countsChanged, this, &CheckSession::wholeTableChanged);
    connect(model, &CellTableModel::hiddenCellsChanged, this, &CheckSession::wholeTableChanged);
    connect(model, &CellTableModel::tableWasReset, this, &CheckSession::wholeTableChanged);
}

CheckSession::~CheckSession()
{
    grid_.cellModel()->removeShading(this);
}

void CheckSession::cellsChanged(const QModelIndex& first, const QModelIndex& last)
{
    // The grid's window moving over a large table changes no cell.
    if (!active_ || wholeTable_ || grid_.cellModel()->movingWindow())
        return;
    const std::size_t count = first.isValid() && last.isValid() ? last.row() - first.row() + 1 : 0;
    if (count == 0 || changedRows_.size() + count > kMostRowsFollowed) {
        wholeTableChanged();
        return;
    }
    for (int viewRow = first.row(); viewRow <= last.row(); ++viewRow)
        changedRows_.push_back(grid_.cellModel()->tableRow(viewRow));
    refreshTimer_.start();
}

void CheckSession::wholeTableChanged()
{
    if (!active_)
        return;
    wholeTable_ = true;
    changedRows_.clear();
    refreshTimer_.start();
}

void CheckSession::start()
{
    // The editing of a cell in progress is part of what is judged.
    grid_.closeEditorAndStore();
    active_ = true;
    current_ = -1;
    wholeTable_ = true;
    changedRows_.clear();
    grid_.cellModel()->addShading(this, true);
    refresh();
}

void CheckSession::end()
{
    if (!active_)
        return;
    refreshTimer_.stop();
    active_ = false;
    lint_ = TableLint();
    changedRows_.clear();
    current_ = -1;
    grid_.cellModel()->removeShading(this);
    grid_.viewport()->update();
    emit changed();
}

void CheckSession::refresh()
{
    refreshTimer_.stop();
    if (!active_)
        return;
    // The finding gone to stays the current one while it is still there.
    std::optional<std::pair<int, int>> was;
    if (current_ >= 0 && current_ < static_cast<int>(lint_.findings().size()))
        was = std::make_pair(lint_.findings()[static_cast<std::size_t>(current_)].col,
                             lint_.findings()[static_cast<std::size_t>(current_)].row);
    if (wholeTable_) {
        lint_.judge(grid_.table());
    } else {
        std::sort(changedRows_.begin(), changedRows_.end());
        changedRows_.erase(std::unique(changedRows_.begin(), changedRows_.end()), changedRows_.end());
        lint_.rowsChanged(grid_.table(), changedRows_);
    }
    changedRows_.clear();
    wholeTable_ = false;
    current_ = was ? lint_.findingAt(was->first, was->second) : -1;
    grid_.viewport()->update();
    emit changed();
}

bool CheckSession::atCurrent() const
{
    if (current_ < 0)
        return false;
    const LintFinding& finding = lint_.findings()[static_cast<std::size_t>(current_)];
    return grid_.currentCell() == QPoint(finding.col, finding.row);
}

void CheckSession::next()
{
    refresh();
    const QPoint cell = grid_.currentCell();
    goTo(lint_.nextAfter(cell.x(), cell.y()));
}

void CheckSession::previous()
{
    refresh();
    const QPoint cell = grid_.currentCell();
    goTo(lint_.previousBefore(cell.x(), cell.y()));
}

void CheckSession::goTo(int index)
{
    if (index < 0 || index >= static_cast<int>(lint_.findings().size()))
        return;
    current_ = index;
    const LintFinding& finding = lint_.findings()[static_cast<std::size_t>(index)];
    grid_.revealCell(finding.col, finding.row);
    emit changed();
}

QColor CheckSession::background(int col, int row) const
{
    if (!active_ || lint_.findingAt(col, row) < 0)
        return {};
    return kFindingBackground;
}

QString CheckSession::statusText() const
{
    if (!active_)
        return {};
    const int count = static_cast<int>(lint_.findings().size());
    if (count == 0)
        return QStringLiteral("Замечаний нет");
    QString text = QStringLiteral("<span style=\"background-color:%1\">&nbsp;&nbsp;&nbsp;&nbsp;</span> замечание — ")
                       .arg(kFindingBackground.name());
    // "N of M" only while the current cell stands on that finding.
    if (atCurrent())
        text += QStringLiteral("Замечание %1 из %2").arg(groupedNumber(current_ + 1), groupedNumber(count));
    else
        text += QStringLiteral("Замечаний: %1").arg(groupedNumber(count));
    return text;
}

}  // namespace vt::ui
