#include "ui/compare/compare_session.h"

#include <algorithm>
#include <optional>

#include <QDir>

#include "table/cell_table.h"
#include "table/errors.h"
#include "table/file_io.h"
#include "ui/grid/cell_table_model.h"
#include "ui/grid/string_grid.h"
#include "ui/windows/number_text.h"

namespace vt::ui {

namespace {

// Edits are compared again once typing pauses this long.
constexpr int kRefreshDelayMs = 250;
// More rows edited than this are compared as a whole table.
constexpr std::size_t kMostRowsFollowed = 10'000;

QString nativeName(const std::string& path)
{
    // Paths are UTF-8 on every system.
    return QDir::toNativeSeparators(QString::fromStdString(path));
}

QString swatch(const QColor& colour)
{
    return QStringLiteral("<span style=\"background-color:%1\">&nbsp;&nbsp;&nbsp;&nbsp;</span>")
        .arg(colour.name());
}

}  // namespace

const QColor CompareSession::kChangedBackground(176, 208, 255);
const QColor CompareSession::kAddedBackground(184, 236, 184);

CompareSession::CompareSession(StringGrid& grid, QObject* parent) : QObject(parent), grid_(grid)
{
    refreshTimer_.setSingleShot(true);
    refreshTimer_.setInterval(kRefreshDelayMs);
    connect(&refreshTimer_, &QTimer::timeout, this, &CompareSession::refresh);
    const CellTableModel* model = grid_.cellModel();
    connect(model, &QAbstractItemModel::dataChanged, this, &CompareSession::cellsChanged);
    for (const auto signal : {&QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved,
                              &QAbstractItemModel::columnsInserted, &QAbstractItemModel::columnsRemoved})
        connect(model, signal, this, &CompareSession::countsChanged);
    connect(model, &QAbstractItemModel::modelReset, this, &CompareSession::countsChanged);
    connect(model, &CellTableModel::hiddenCellsChanged, this, &CompareSession::countsChanged);
}

void CompareSession::cellsChanged(const QModelIndex& first, const QModelIndex& last)
{
    // The grid's window moving over a large table changes no cell.
    if (!active_ || wholeTable_ || grid_.cellModel()->movingWindow())
        return;
    // A cell of a row the filter hides has no index to tell its row by.
    const std::size_t count = first.isValid() && last.isValid() ? last.row() - first.row() + 1 : 0;
    if (count == 0 || changedRows_.size() + count > kMostRowsFollowed) {
        wholeTable_ = true;
        changedRows_.clear();
        return;
    }
    for (int viewRow = first.row(); viewRow <= last.row(); ++viewRow)
        changedRows_.push_back(grid_.cellModel()->tableRow(viewRow));
}

CompareSession::~CompareSession()
{
    grid_.cellModel()->removeShading(this);
}

void CompareSession::start(Against against, const std::string& path)
{
    const std::optional<std::string> bytes = readWholeFile(path);
    if (!bytes) {
        const QString text = against == Against::Backup
            ? QStringLiteral("Резервной копии «%1» нет: сравнивать не с чем.")
            : QStringLiteral("Файла «%1» нет на диске: сравнивать не с чем.");
        throw Error(text.arg(nativeName(path)).toStdString());
    }
    if (bytes->size() > FileText::kMaxBytes)
        throw Error(QStringLiteral("Файл «%1» слишком велик для сравнения.").arg(nativeName(path)).toStdString());
    original_ = std::make_unique<FileText>(*bytes);
    against_ = against;
    path_ = path;
    active_ = true;
    current_ = -1;
    wholeTable_ = true;
    grid_.cellModel()->addShading(this);
    compare();
}

void CompareSession::end()
{
    if (!active_)
        return;
    refreshTimer_.stop();
    active_ = false;
    original_.reset();
    comparison_ = TableComparison();
    changedRows_.clear();
    current_ = -1;
    grid_.cellModel()->removeShading(this);
    grid_.viewport()->update();
    emit ended();
    emit changed();
}

void CompareSession::refresh()
{
    refreshTimer_.stop();
    if (active_)
        compare();
}

void CompareSession::tableChanged()
{
    if (active_)
        refreshTimer_.start();
}

void CompareSession::reread()
{
    if (!active_)
        return;
    try {
        start(against_, path_);
    } catch (...) {
        end();
        throw;
    }
}

void CompareSession::compare()
{
    // The difference gone to stays the current one where it still is.
    std::optional<TableDifference> was;
    if (current_ >= 0 && current_ < static_cast<int>(comparison_.differences().size()))
        was = comparison_.differences()[static_cast<std::size_t>(current_)];
    // Edits of cells alone are followed row by row, which stays instant on
    // the largest table; anything else pairs the rows anew.
    std::sort(changedRows_.begin(), changedRows_.end());
    changedRows_.erase(std::unique(changedRows_.begin(), changedRows_.end()), changedRows_.end());
    if (wholeTable_ || !comparison_.updateRows(grid_.table(), *original_, changedRows_))
        comparison_ = TableComparison(grid_.table(), *original_);
    changedRows_.clear();
    wholeTable_ = false;
    current_ = -1;
    if (was) {
        const auto& all = comparison_.differences();
        const auto same = std::find_if(all.begin(), all.end(), [&](const TableDifference& d) {
            return d.kind == was->kind && d.row == was->row && d.col == was->col;
        });
        if (same != all.end())
            current_ = static_cast<int>(same - all.begin());
    }
    grid_.viewport()->update();
    emit changed();
}

bool CompareSession::atCurrent() const
{
    if (current_ < 0)
        return false;
    // A deleted row below the last one is gone to at the last row.
    const TableDifference& difference = comparison_.differences()[static_cast<std::size_t>(current_)];
    const CellTable& table = grid_.table();
    return grid_.currentCell()
        == QPoint(std::min(difference.col, table.ColCount() - 1), std::min(difference.row, table.RowCount() - 1));
}

void CompareSession::next()
{
    refresh();
    const auto count = static_cast<int>(comparison_.differences().size());
    if (count == 0)
        return;
    // From the difference gone to, on to the one after it (a deleted row
    // shares its place with the row below it); from anywhere else, to the
    // first after the current cell.
    const QPoint cell = grid_.currentCell();
    goTo(atCurrent() ? (current_ + 1) % count : comparison_.nextAfter(cell.x(), cell.y()));
}

void CompareSession::previous()
{
    refresh();
    const auto count = static_cast<int>(comparison_.differences().size());
    if (count == 0)
        return;
    const QPoint cell = grid_.currentCell();
    goTo(atCurrent() ? (current_ + count - 1) % count : comparison_.previousBefore(cell.x(), cell.y()));
}

void CompareSession::goTo(int index)
{
    if (index < 0 || index >= static_cast<int>(comparison_.differences().size()))
        return;
    current_ = index;
    const TableDifference& difference = comparison_.differences()[static_cast<std::size_t>(index)];
    grid_.revealCell(difference.col, difference.row);
    emit changed();
}

QColor CompareSession::background(int col, int row) const
{
    if (!active_)
        return {};
    if (comparison_.rowAdded(row))
        return kAddedBackground;
    if (comparison_.cellChanged(col, row))
        return kChangedBackground;
    return {};
}

QString CompareSession::statusText() const
{
    if (!active_)
        return {};
    const int count = static_cast<int>(comparison_.differences().size());
    if (count == 0)
        return QStringLiteral("Отличий нет");
    QString text = swatch(kChangedBackground) + QStringLiteral(" изменено ") + swatch(kAddedBackground)
        + QStringLiteral(" добавлено");
    if (comparison_.deletedRowCount() > 0)
        text += QStringLiteral(", удалено строк: ") + groupedNumber(comparison_.deletedRowCount());
    text += QStringLiteral(" — ");
    // "N of M" only while the current cell stands on that difference.
    if (atCurrent())
        text += QStringLiteral("Отличие %1 из %2").arg(groupedNumber(current_ + 1), groupedNumber(count));
    else
        text += QStringLiteral("Отличий: %1").arg(groupedNumber(count));
    return text;
}

}  // namespace vt::ui
