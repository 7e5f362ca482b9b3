/*
 * Keeps the ascending list of shown table rows in step with rows going in and out, finding places
 * by binary search, which relies on that order.
 */
#include "table/shown_rows.h"

#include <algorithm>

namespace vt {

int ShownRows::viewRowOf(int row) const
{
    const int at = firstAtOrBelow(row);
    return at < size() && rows_[static_cast<std::size_t>(at)] == row ? at : -1;
}

int ShownRows::firstAtOrBelow(int row) const
{
    return static_cast<int>(std::lower_bound(rows_.begin(), rows_.end(), row) - rows_.begin());
}

void ShownRows::insert(int row, int count)
{
    const auto from = rows_.begin() + firstAtOrBelow(row);
    // Shifting first makes room: inserting 2 rows at 5 turns 2, 5, 7 into 2, 7, 9, then 2, 5, 6,
    // 7, 9.
    for (auto it = from; it != rows_.end(); ++it)
        *it += count;
    std::vector<int> added(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i)
        added[static_cast<std::size_t>(i)] = row + i;
    rows_.insert(from, added.begin(), added.end());
}

void ShownRows::remove(int row, int count)
{
    const auto first = rows_.begin() + firstAtOrBelow(row);
    // Both bounds are looked up before the shift changes the values they are found by.
    const auto end = rows_.begin() + firstAtOrBelow(row + count);
    for (auto it = end; it != rows_.end(); ++it)
        *it -= count;
    rows_.erase(first, end);
}

}  // namespace vt
