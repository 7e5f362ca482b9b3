#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "table/decimal_texts.h"
#include "table/file_text.h"
#include "table/packed_cells.h"

namespace vt {

struct CellPosition {
    int col;
    int row;
};

// The cells of a table by row, with no notion of counts.
//
// A row may rest on a line of a loaded file: its cells are then that line's
// fields, read in place from the file's bytes. Cells the user wrote on top
// are kept on their own, and only where they differ from what lies beneath,
// so a row whose cells all hold their line's fields again is untouched.
// A row may also carry the column numbers of a header (written by `number`),
// kept as a count rather than as text.
class RowStore {
public:
    std::string_view cell(int col, int row) const;
    void setCell(int col, int row, std::string_view text);
    // Several cells of one row, by rising column, each column once, in one
    // pass over the row. Texts may view this store.
    void setRowCells(int row, const std::vector<PackedCells::Update>& cells);
    // The texts of the columns of `cells` (rising, each once) in `row`, read
    // in one pass over the row as cell() gives them one by one. With `own`,
    // whether each cell holds a text written on top rather than what lies
    // beneath it.
    void rowCells(int row, const std::vector<PackedCells::Update>& cells,
                  std::vector<std::string_view>& out, std::vector<bool>* own = nullptr) const;
    // Whether the row rests on a line of a loaded file.
    bool holdsLine(int row) const { return lineOf(row).file != nullptr; }
    // The line the row rests on, when no cell of it was written since the
    // load; nothing otherwise.
    std::optional<std::string_view> untouchedLine(int row) const;

    // Every cell empty.
    void clear();
    // Every cell replaced by the lines of `file`, line i in row i + 1, in one
    // step that either fails with nothing changed or cannot fail.
    void load(std::shared_ptr<const FileText> file);
    // Columns 0..count-1 of `row` take their numbers.
    void number(int row, int count);

    // The text a file holds for `row` in columns 0..colCount-1, without the
    // line end: every field followed by ';' up to the last one written. A row
    // of a loaded line writes at least as many fields as the line had; a row
    // whose cells all hold their line's fields is written as the line was.
    void appendRowText(int row, int colCount, std::string& out) const;

    // The first cell, row by row, in rows firstRow..endRow-1 and columns
    // 0..colCount-1 whose text holds ';', CR or LF.
    std::optional<CellPosition> firstCellWithSeparator(int firstRow, int endRow, int colCount) const;

    // The file when the store is that file just loaded: line i in row i + 1,
    // every line there, nothing written on top but the numbers of row 0.
    std::shared_ptr<const FileText> loadedFile() const;

    // The largest row that holds anything, or -1.
    int lastStoredRow() const;
    // About how many bytes the store holds of its own (a file's bytes are
    // shared with the table that loaded it and not counted).
    std::size_t ownBytes() const;
    // The bytes of the loaded files that rows rest on.
    std::size_t fileBytes() const;
    // Rows at and below `row` move down by `count`.
    void insertRows(int row, int count);
    // Rows row..row+count-1 move out into a store of their own (as its rows
    // 0..count-1); the rows below move up.
    RowStore takeRows(int row, int count);
    // The rows of `taken` go in at `row`, the rows at and below it moving
    // down by `count`.
    void putRows(int row, int count, RowStore&& taken);

private:
    // A run of rows resting on consecutive lines of one file.
    struct Run {
        int firstRow;
        int count;
        std::shared_ptr<const FileText> file;
        int firstLine;
        int endRow() const { return firstRow + count; }
    };
    struct Edits {
        PackedCells cells;  // by column, where they differ from beneath
        int numbered = 0;                   // columns 0..numbered-1 hold their numbers
        bool empty() const { return cells.empty() && numbered == 0; }
    };
    struct Line {
        const FileText* file = nullptr;
        int line = 0;
        std::string_view text() const { return file ? file->line(line) : std::string_view(); }
        std::string_view field(int col) const { return file ? file->field(line, col) : std::string_view(); }
    };

    Line lineOf(int row) const;
    // What lies beneath the cells of one row, walked by rising column: the
    // header's numbers or the line's fields, each field read once.
    class Beneath;
    const Edits* editsOf(int row) const;
    // What a cell shows without the user's own text on top.
    std::string_view beneath(const Edits* edits, const Line& line, int col) const;
    bool holdsItsLine(const Edits& edits, const Line& line) const;
    static void shiftEdits(std::map<int, Edits>& edits, int from, int by);
    static void mergeRuns(std::vector<Run>& runs);

    std::vector<Run> runs_;  // by row, not overlapping
    std::map<int, Edits> edits_;
    DecimalTexts numbers_;
};

}  // namespace vt
