#pragma once

#include <utility>
#include <vector>

namespace vt {

// The rows of a table that a filtered view shows, in order: view row i shows
// table row at(i). Rows going in or out of the table move the rows below
// them; rows going in are shown, since they go in where the user works.
class ShownRows {
public:
    ShownRows() = default;
    // `rows` ascending.
    explicit ShownRows(std::vector<int> rows) : rows_(std::move(rows)) {}

    int size() const { return static_cast<int>(rows_.size()); }
    int at(int viewRow) const { return rows_[static_cast<std::size_t>(viewRow)]; }
    // The view row that shows table row `row`, or -1.
    int viewRowOf(int row) const;
    // The first view row showing table row `row` or one below it.
    int firstAtOrBelow(int row) const;

    // `count` rows go in at table row `row`; they are shown from view row
    // firstAtOrBelow(row) on.
    void insert(int row, int count);
    // Table rows row..row+count-1 go out; the view rows that showed them are
    // [firstAtOrBelow(row), firstAtOrBelow(row + count)).
    void remove(int row, int count);

private:
    std::vector<int> rows_;
};

}  // namespace vt
