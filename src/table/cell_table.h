#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "table/file_text.h"
#include "table/row_store.h"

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
    // Cells written together (see CellTable::Writes), told once: every one
    // lies in columns left..right and rows top..bottom.
    virtual void cellsChanged(int left, int top, int right, int bottom)
    {
        for (int row = top; row <= bottom; ++row)
            for (int col = left; col <= right; ++col)
                cellChanged(col, row);
    }
    virtual void widthsChanged() {}
    // Around `count` rows going in at table row `row`, which moves down with
    // every row below it; RowCount grows by `count` between the two.
    virtual void rowsAboutToBeInserted(int /*row*/, int /*count*/) {}
    virtual void rowsInserted(int /*row*/, int /*count*/) {}
    // Around rows row..row+count-1 going out, the rows below moving up;
    // RowCount shrinks by `count` between the two.
    virtual void rowsAboutToBeRemoved(int /*row*/, int /*count*/) {}
    virtual void rowsRemoved(int /*row*/, int /*count*/) {}
};

// Rows that CellTable::removeRows took out, exactly as they were: their text,
// what of it came from the file, and how far RowCount went down. Only
// CellTable::restoreRows uses what it holds. Rows of a loaded file keep that
// file's bytes alive, so an undo history drops them when a table is loaded.
class RemovedRows {
public:
    int count() const { return count_; }
    // About how many bytes they hold, for an undo history's bound.
    std::size_t bytes() const { return rows_.ownBytes(); }

private:
    friend class CellTable;
    RowStore rows_;
    int count_ = 0;
    int rowCountDrop_ = 0;
};

// The one table of text behind the grid. Cells live outside the counts too:
// ColCount and RowCount are only the extents that are shown and written.
//
// Storage follows the cells, not the counts: a loaded file stays one block of
// bytes that its rows read in place, and what the user writes is kept on its
// own, row by row (see RowStore).
class CellTable {
public:
    static constexpr int kStartDefaultColWidth = 100;
    static constexpr int kDefaultRowHeight = 15;

    CellTable() = default;
    CellTable(const CellTable&) = delete;
    CellTable& operator=(const CellTable&) = delete;

    void setObserver(TableObserver* observer) { observer_ = observer; }

    // Valid until the next change of the table.
    std::string_view Cells(int col, int row) const { return rows_.cell(col, row); }
    void SetCells(int col, int row, std::string_view text);
    // Several cells of one row at once, by rising column, each column once;
    // a cell without text takes back what lies beneath it: its loaded line's
    // field, or its number in a numbered header, or nothing. Texts may view
    // the table.
    void setRowCells(int row, const std::vector<PackedCells::Update>& cells);
    // The texts of the columns of `cells` (rising, each once) in `row`, as
    // Cells gives them, read in one pass over the row. Valid as Cells' are.
    // With `own`, whether each cell holds a text of its own.
    void rowCells(int row, const std::vector<PackedCells::Update>& cells,
                  std::vector<std::string_view>& out, std::vector<bool>* own = nullptr) const
    {
        rows_.rowCells(row, cells, out, own);
    }

    int ColCount() const { return shape_.colCount; }
    int RowCount() const { return shape_.rowCount; }
    int FixedRows() const { return shape_.fixedRows; }
    const Shape& shape() const { return shape_; }
    void SetColCount(int value);
    void SetRowCount(int value);
    // Throws vt::Error "Grid index out of range" for a negative count, or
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

    // Every cell replaced by the lines of a loaded file, line i in row i + 1;
    // the counts stay. Either it fails with nothing changed or it cannot fail.
    void replaceCells(std::shared_ptr<const FileText> file);

    // The file text of `row`: its fields in columns 0..ColCount()-1, each
    // followed by ';', up to its last field holding text, without the line
    // end. A row loaded from a file keeps at least the fields it had, empty
    // ones at its end included, and a row whose cells all still hold what was
    // loaded comes back as the file had it, byte for byte.
    void appendRowText(int row, std::string& out) const;

    // About how many bytes the table's text takes: the loaded file's and
    // the user's own.
    std::size_t textBytes() const { return rows_.fileBytes() + rows_.ownBytes(); }

    // The file the table shows when it is that file just loaded, with
    // nothing written since; null otherwise.
    std::shared_ptr<const FileText> loadedFile() const { return rows_.loadedFile(); }

    // Whether `row` shows a line of the loaded file (and so keeps its fields).
    bool isFileLine(int row) const { return rows_.holdsLine(row); }
    // The loaded line that `row` shows, without its line end, while none of
    // its cells was written since the load: a whole row read in one go.
    // Valid until the next change of the table.
    std::optional<std::string_view> untouchedLine(int row) const { return rows_.untouchedLine(row); }

    // The first cell, row by row, of rows 1..RowCount()-1 and columns
    // 0..ColCount()-1 (what a file is written from) that holds ';', CR or LF,
    // bytes that a file would read as a field or line end.
    std::optional<CellPosition> firstUnwritableCell() const;

    // Inserts `count` empty rows at `row` (FixedRows..RowCount; other rows
    // are taken as the nearest of these): every stored row at or below it,
    // hidden ones too, moves down and RowCount grows by `count`. Throws
    // vt::Error, changing nothing, when a row would move past INT_MAX.
    void insertRows(int row, int count);
    // Removes the shown data rows among row..row+count-1; the rows below,
    // hidden ones too, move up. RowCount shrinks by as many, but never below
    // FixedRows + 1: when every data row goes, the observer is told of the
    // removal and then of RowCount growing back to FixedRows + 1.
    RemovedRows removeRows(int row, int count);
    // Puts removed rows back in at `row` (taken as insertRows takes it), with
    // the RowCount they took away: restoring at the row they were removed
    // from undoes removeRows. Throws as insertRows does.
    void restoreRows(int row, RemovedRows removed);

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

    // Groups cell writes into one notification: while one is open, written
    // cells are only gathered, and the outermost ends with cellsChanged for
    // the area they span. A view then repaints once, not once a cell.
    class Writes {
    public:
        explicit Writes(CellTable& table);
        ~Writes();
        Writes(const Writes&) = delete;
        Writes& operator=(const Writes&) = delete;

    private:
        CellTable& table_;
    };

private:
    struct Area {
        int left = 0;
        int top = 0;
        int right = -1;
        int bottom = -1;
        bool empty() const { return right < left; }
    };

    bool notifying() const { return observer_ != nullptr && batchDepth_ == 0; }
    // Tells the observer of written cells, or gathers them while Writes is open.
    void noteWritten(int left, int top, int right, int bottom);
    void changeShape(const Shape& to);
    // Sets RowCount without the header rows' rule: around a removal of every
    // data row, and its undoing, RowCount passes through FixedRows.
    void setRowCountAsIs(int value);
    int insertionRow(int row) const;

    Shape shape_;
    int defaultColWidth_ = kStartDefaultColWidth;
    std::map<int, int> customWidths_;
    RowStore rows_;

    TableObserver* observer_ = nullptr;
    int batchDepth_ = 0;
    ResetSummary summary_;
    int writesDepth_ = 0;
    Area written_;
};

}  // namespace vt
