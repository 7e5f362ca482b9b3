#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

#include <QAbstractTableModel>

#include "table/cell_matcher.h"
#include "workspace/folder_search.h"

namespace vt::ui {

// The part of a long cell that the results list shows: `width` bytes around
// the query's first occurrence (from the start when it is near the start),
// and whether text was left out before and after it.
struct CellExcerpt {
    std::string_view text;
    bool cutBefore = false;
    bool cutAfter = false;
};
CellExcerpt cellExcerpt(std::string_view cell, const CellMatcher& matcher, std::size_t width);

// The matches of one search as a list: table, row, column and the cell's
// text, one line each, in the order the search found them. The list is
// replaced as a whole, so ten thousand matches cost one reset.
class FindAllResultsModel : public QAbstractTableModel {
    Q_OBJECT

public:
    enum Column { TableColumn, RowColumn, ColColumn, TextColumn, ColumnCount };

    explicit FindAllResultsModel(QObject* parent = nullptr);

    void setMatches(std::vector<FolderMatch> matches, const CellMatcher& matcher);
    void clear();
    const FolderMatch& match(int row) const { return matches_[static_cast<std::size_t>(row)]; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    QString cellText(const FolderMatch& match) const;

    std::vector<FolderMatch> matches_;
    CellMatcher matcher_{{}, {}};
};

}  // namespace vt::ui
