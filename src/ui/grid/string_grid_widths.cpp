#include "ui/grid/string_grid.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <limits>

#include "ui/common/failure.h"
#include "ui/grid/cell_table_model.h"
#include "ui/grid/header_row.h"

// The column widths of the grid: taken from the table, kept within what the
// header can add up, and changed by dragging a column's border.

namespace vt::ui {

namespace {

// A column `width` pixels wide and the grid line after it; nothing at all for
// a width of 0 or less.
int sectionSizeFor(int width, int maximum)
{
    if (width <= 0)
        return 0;
    return std::min(width, maximum - 1) + 1;
}

}  // namespace

int StringGrid::sectionSizeOf(int tableColumn) const
{
    return sectionSizeFor(table_.ColWidths(tableColumn), widestColumn());
}

int StringGrid::widestColumn() const
{
    // The header adds up its columns in an int; past that the grid draws
    // nothing and cannot scroll. Each column keeps to its share of half of
    // it, far wider than a screen, whatever the width box asks for.
    constexpr int kLongestHeader = std::numeric_limits<int>::max() / 2;
    const int columns = std::max(1, model_->columnCount());
    return std::min(header_->maximumSectionSize(), std::max(2, kLongestHeader / columns));
}

void StringGrid::applyWidths()
{
    const int maximum = widestColumn();
    const int fallback = sectionSizeFor(table_.DefaultColWidth(), maximum);
    if (header_->defaultSectionSize() != fallback)
        header_->setDefaultSectionSize(fallback);
    const int columns = std::min(header_->count(), model_->columnCount());
    for (int col = 0; col < columns; ++col) {
        const int size = sectionSizeFor(table_.ColWidths(model_->tableColumn(col)), maximum);
        if (header_->sectionSize(col) != size)
            header_->resizeSection(col, size);
    }
}

void StringGrid::borderDragged(int section, int distance)
{
    const int column = model_->tableColumn(section);
    runAction([&] {
        const std::int64_t width = std::int64_t{table_.ColWidths(column)} + distance;
        table_.SetColWidth(column, static_cast<int>(std::clamp<std::int64_t>(width, INT_MIN, INT_MAX)));
    });
}

}  // namespace vt::ui
