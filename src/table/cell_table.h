#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace vt {

// The extents of the table that a view shows: columns 0..colCount-1,
// rows 0..rowCount-1, of which the first fixedRows are header rows.
struct Shape {
    int colCount = 1;
    int rowCount = 2;
    int fixedRows = 1;
    bool operator==(const Shape&) const = default;
};

// What a batch of changes (a load) did, told to the observer once at its end,
// so that a view can place its current cell the way a step-by-step load would.
struct ResetSummary {
    Shape before;            // the shape when the batch began
    int lowestColCount = 1;  // the smallest ColCount the batch passed through
    int lowestRowCount = 1;  // the smallest RowCount the batch passed through
    bool fixedRowsChanged = false;
};

// Told what changed in a CellTable. The table never repaints anything; a view
// marks what it is told and paints later.
class TableObserver {
public:
    virtual ~TableObserver() = default;
    virtual void tableAboutToReset() {}
    virtual void tableReset(const ResetSummary&) {}
    virtual void shapeAboutToChange(const Shape& /*from*/, const Shape& /*to*/) {}
    virtual void shapeChanged(const Shape& /*from*/, const Shape& /*to*/) {}
    virtual void cellChanged(int /*col*/, int /*row*/) {}
    virtual void widthsChanged() {}
};

// One row of cells as loaded from a file: every field followed by ';' in
// `raw`, and the offset of each field's ';' in `ends`. Keeping the separators
// makes a row's file text a prefix of `raw`.
struct PackedRow {
    std::string raw;
    std::vector<std::uint32_t> ends;

    int fieldCount() const { return static_cast<int>(ends.size()); }
    std::string_view field(int col) const;
    void append(std::string_view text);  // adds one more field
};

// The one table of text behind the grid. Cells live outside the counts too:
// ColCount and RowCount are only the extents that are shown and written.
//
// Storage follows the cells, not the counts: rows that a load brought are kept
// packed, one string per row; a cell written outside a loaded row is kept on
// its own in a sparse map. Empty text is never stored there.
class CellTable {
public:
    static constexpr int kStartDefaultColWidth = 100;
    static constexpr int kDefaultRowHeight = 15;

    CellTable() = default;
    CellTable(const CellTable&) = delete;
    CellTable& operator=(const CellTable&) = delete;

    void setObserver(TableObserver* observer) { observer_ = observer; }

    // Valid until the next change of the table.
    std::string_view Cells(int col, int row) const;
    void SetCells(int col, int row, std::string_view text);

    int ColCount() const { return shape_.colCount; }
    int RowCount() const { return shape_.rowCount; }
    int FixedRows() const { return shape_.fixedRows; }
    const Shape& shape() const { return shape_; }
    void SetColCount(int value);
    void SetRowCount(int value);
    // Throws TableError "Grid index out of range" or
    // "Fixed row count must be less than row count".
    void SetFixedRows(int value);

    int DefaultColWidth() const { return defaultColWidth_; }
    void SetDefaultColWidth(int value);  // drops every custom width
    int ColWidths(int col) const;
    bool hasCustomWidth(int col) const { return customWidths_.count(col) != 0; }
    // The end of a border drag: widths below 2 are ignored.
    void SetColWidth(int col, int width);

    void ClearTable();
    void NumberColumns();

    // Replaces rows 0..rows.size()-1 of an empty table in one go (a load).
    void installRows(std::vector<PackedRow> rows);
    // The loaded row, or nullptr when the row has none.
    const PackedRow* packedRow(int row) const;
    // The cells written on their own in that row, by column; nullptr if none.
    const std::map<int, std::string>* looseCells(int row) const;

    // Groups changes into one reset notification: nothing is told while a
    // batch is open, and the outermost batch ends with tableReset.
    class Batch {
    public:
        explicit Batch(CellTable& table);
        ~Batch();
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;

    private:
        CellTable& table_;
    };

private:
    bool notifying() const { return observer_ != nullptr && batchDepth_ == 0; }
    void changeShape(const Shape& to);

    Shape shape_;
    int defaultColWidth_ = kStartDefaultColWidth;
    std::map<int, int> customWidths_;
    std::vector<PackedRow> rows_;
    std::map<int, std::map<int, std::string>> loose_;

    TableObserver* observer_ = nullptr;
    int batchDepth_ = 0;
    ResetSummary summary_;
};

}  // namespace vt
