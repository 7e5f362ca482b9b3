/*
 * Lists the matches of a search and cuts long cells to an excerpt around the match. setMatches
 * stores the matches together with the matcher that found them, because cellText uses that matcher
 * again to place the excerpt whenever a view asks for a cell's text. Nothing is cut in advance, so
 * lines that are not displayed cost no matching.
 */
#include "ui/find/find_all_results_model.h"

#include <algorithm>

#include "table/errors.h"
#include "ui/grid/cp1251.h"

namespace vt::ui {

namespace {

// Bytes of a cell the list shows; a line of the list is never wider.
constexpr std::size_t kShownBytes = 200;
// How much of the text before the query an excerpt keeps.
constexpr std::size_t kLeadBytes = 40;

}  // namespace

// The excerpt is a view into `cell` and is valid only as long as those bytes are.
CellExcerpt cellExcerpt(std::string_view cell, const CellMatcher& matcher, std::size_t width)
{
    // Past this return the cell is longer than `width`, so the unsigned cell.size() - width below
    // cannot wrap around.
    if (cell.size() <= width)
        return {cell, false, false};
    std::size_t at = 0;
    try {
        at = matcher.matchStart(cell);
    } catch (const Error&) {
        // An expression too costly for this cell: its start is shown.
    }
    // A position at or past the end has no text to show, so the excerpt falls back to the start.
    if (at >= cell.size())
        at = 0;
    // For 1000 bytes and a width of 200, a match at 500 gives bytes 460 to 659, cut on both sides.
    // A match at 990 would start at 950, but is held at 800, so the excerpt keeps its full width
    // and ends with the cell.
    const std::size_t from = std::min(at > kLeadBytes ? at - kLeadBytes : 0, cell.size() - width);
    return {cell.substr(from, width), from > 0, from + width < cell.size()};
}

FindAllResultsModel::FindAllResultsModel(QObject* parent) : QAbstractTableModel(parent) {}

void FindAllResultsModel::setMatches(std::vector<FolderMatch> matches, const CellMatcher& matcher)
{
    beginResetModel();
    matches_ = std::move(matches);
    matcher_ = matcher;
    endResetModel();
}

void FindAllResultsModel::clear()
{
    setMatches({}, CellMatcher({}, {}));
}

int FindAllResultsModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(matches_.size());
}

int FindAllResultsModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QString FindAllResultsModel::cellText(const FolderMatch& match) const
{
    const CellExcerpt excerpt = cellExcerpt(match.text, matcher_, kShownBytes);
    const QString ellipsis(QChar(0x2026));
    return (excerpt.cutBefore ? ellipsis : QString()) + displayCp1251(excerpt.text) +
           (excerpt.cutAfter ? ellipsis : QString());
}

QVariant FindAllResultsModel::data(const QModelIndex& index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    // match() does not check its row; checkIndex above has done so.
    const FolderMatch& found = match(index.row());
    if (role == Qt::DisplayRole) {
        switch (index.column()) {
        case TableColumn: {
            const std::string_view name = found.tableName();
            return QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size()));
        }
        case RowColumn:
            return found.row;
        case ColColumn:
            return found.col;
        case TextColumn:
            return cellText(found);
        }
    }
    if (role == Qt::TextAlignmentRole && (index.column() == RowColumn || index.column() == ColColumn))
        return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
    return {};
}

QVariant FindAllResultsModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal)
        return {};
    // Numbers stand under their headings, at the right.
    if (role == Qt::TextAlignmentRole && (section == RowColumn || section == ColColumn))
        return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
    if (role != Qt::DisplayRole)
        return {};
    switch (section) {
    case TableColumn:
        return QStringLiteral("Таблица");
    case RowColumn:
        return QStringLiteral("Строка");
    case ColColumn:
        return QStringLiteral("Столбец");
    case TextColumn:
        return QStringLiteral("Текст ячейки");
    }
    return {};
}

}  // namespace vt::ui
