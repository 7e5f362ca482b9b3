#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "table/file_text.h"
#include "table/packed_cells.h"

namespace vt {

// Which cells differ from the table as it was last loaded or saved (the
// baseline), so that the grid can show the user's edits before a save.
//
// A cell is changed when its row is new (inserted, or below the baseline's
// last row) or when its text differs from the baseline's. Only the baseline
// text of cells that were written is kept, keyed by the baseline row the
// cell's row came from, so that moving rows about keeps every mark right and
// an undo that brings a text back clears its mark.
class ChangeMarks {
public:
    // A new baseline: the table as it is now, with `rowCount` rows. When
    // the table is a file just loaded (line i in row i + 1, nothing written
    // on top of it), `file` is that file: the baseline text of its rows is
    // then read from it rather than kept.
    void reset(int rowCount, std::shared_ptr<const FileText> file = nullptr);

    // Before the cell's text changes: `before` is its text now.
    void noteWrite(int col, int row, std::string_view before);
    // The same for cells of one row, by rising column, each with its text now.
    void noteRowWrites(int row, const std::vector<PackedCells::Update>& before);
    // After `count` rows were inserted at `row`. `origins` (from removeRows)
    // puts back rows that were taken away; empty means new rows.
    void insertRows(int row, int count, const std::vector<std::int32_t>& origins = {});
    // After `count` rows at `row` were taken away; returns where they came
    // from, for putting them back.
    std::vector<std::int32_t> removeRows(int row, int count);

    bool rowIsNew(int row) const;
    bool isChanged(int col, int row, std::string_view text) const;

private:
    static constexpr std::int32_t kNewRow = -1;

    // The baseline text of a cell when its baseline row is a line of file_.
    std::optional<std::string_view> fileText(int col, std::int32_t baselineRow) const;
    // The baseline row that `row` came from, or kNewRow.
    std::int32_t origin(int row) const;
    // Gives rows 0..row-1 an entry of their own in origins_.
    void coverRowsAbove(int row);

    int baselineRows_ = 0;
    // Origins of rows 0..size-1 once rows have moved; a row below them came
    // from row + tailShift_.
    std::vector<std::int32_t> origins_;
    std::int32_t tailShift_ = 0;
    // By baseline row: the baseline text of the row's written cells.
    std::unordered_map<std::int32_t, PackedCells> originals_;
    std::shared_ptr<const FileText> file_;
};

}  // namespace vt
