#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "table/cell_change.h"
#include "table/cell_table.h"
#include "table/cell_writes.h"
#include "table/change_marks.h"
#include "table/edit_history.h"

namespace vt {

// Rows an edit took out of the table, with where they came from, so that
// putting them back brings their marks back too.
struct TakenRows {
    RemovedRows rows;
    std::vector<std::int32_t> origins;
};

// What an edit step may do to the table. Every change goes through here so
// that the changed-cell marks see each cell before it changes.
class CellWriter {
public:
    virtual ~CellWriter() = default;
    virtual void writeCell(int col, int row, std::string_view text) = 0;
    // Cells of one row, by rising column, each column once; a cell without
    // text takes back what lies beneath it (its loaded line's field). Every
    // one of them is added to `replaced` with the text it held, or as
    // showing what lay beneath it when it held no text of its own.
    virtual void writeRowCells(int row, const std::vector<PackedCells::Update>& cells, CellWrites* replaced) = 0;
    // ColCount, RowCount and FixedRows, in an order the table accepts.
    virtual void writeShape(const Shape& shape) = 0;
    virtual void writeEmptyRows(int row, int count) = 0;
    virtual TakenRows takeRows(int row, int count) = 0;
    virtual void putRowsBack(int row, TakenRows rows) = 0;
};

// The user's edits of the table: each is applied, marked and kept in the
// history as one step that undo and redo take back and bring again.
class TableEdits : private CellWriter {
public:
    explicit TableEdits(CellTable& table);

    CellTable& table() { return table_; }
    const ChangeMarks& marks() const { return marks_; }
    const EditHistory& history() const { return history_; }

    // Called after every change of the history, the marks' baseline or the
    // unsaved state.
    void setListener(std::function<void()> listener) { listener_ = std::move(listener); }
    // Called once the history had to drop its oldest steps for room, the
    // first time after a load.
    void setDropListener(std::function<void()> listener) { history_.setDropListener(std::move(listener)); }

    // The in-place editor writes every change into its cell at once; the
    // whole editing of one cell becomes one step when it ends.
    void type(int col, int row, std::string_view text);
    void finishTyping();

    // The row buttons: one row more or less at the bottom. At least one data
    // row stays, so the header row keeps its place.
    void setRowCount(int rowCount);
    // Several cells at once, with the table's counts grown to `shape` first
    // (paste, cut, clear, replace all). Cells whose text stays are left out.
    void changeCells(const CellWrites& writes, const Shape& shape, std::string description);
    // The same with the cells given by `produce`, which calls the writer it
    // is given once a row, by rising column, as it comes to them: no list of
    // every cell is made first. The step is named by `describe` from the
    // number of cells that changed, which is returned.
    using RowWriter = std::function<void(int row, const std::vector<PackedCells::Update>& cells)>;
    std::size_t changeRows(const std::function<void(const RowWriter&)>& produce, const Shape& shape,
                           const std::function<std::string(std::size_t changed)>& describe);
    void changeCells(std::vector<CellChange> changes, const Shape& shape, std::string description);
    // Empty rows put in at `row`, and data rows taken out, anywhere in the
    // table; `row` is brought within the data rows.
    void insertRows(int row, int count);
    void removeRows(int row, int count);
    // Several runs of rows (first row, count; ascending, apart) taken out as
    // one step: the selected rows of a filtered view.
    void removeRowRuns(const std::vector<std::pair<int, int>>& runs);

    // `tick`, when given, is called as the step writes the table, row by row
    // or cell by cell: a long one can show its progress.
    void undo(const std::function<void()>& tick = {});
    void redo(const std::function<void()>& tick = {});

    // The least the history may hold, whatever the table's size
    // (EditHistory::kDefaultByteLimit unless set), from the next load on.
    void setMinimumHistoryBytes(std::size_t bytes) { minimumHistoryBytes_ = bytes; }

    // A load put a new table in place: nothing to undo, nothing marked. The
    // history may hold twice the table's size, and at least the minimum.
    void loaded();
    // The table was written to its file: that is the new unchanged state.
    void saved();
    // Edits since the last load or save, typing included.
    bool modified() const;

private:
    void writeCell(int col, int row, std::string_view text) override;
    void writeRowCells(int row, const std::vector<PackedCells::Update>& cells, CellWrites* replaced) override
    {
        writeRowCells(row, cells, replaced, true);
    }
    // With writesEveryCell false, only the cells whose text changes are added
    // to `replaced`.
    void writeRowCells(int row, const std::vector<PackedCells::Update>& cells, CellWrites* replaced,
                       bool writesEveryCell);
    void writeShape(const Shape& shape) override;
    void writeEmptyRows(int row, int count) override;
    TakenRows takeRows(int row, int count) override;
    void putRowsBack(int row, TakenRows rows) override;
    // `row` brought within the rows where rows can go in.
    int insertionRow(int row) const;
    void changed();

    struct Typing {
        bool active = false;
        int col = 0;
        int row = 0;
        std::string before;
    };

    CellTable& table_;
    ChangeMarks marks_;
    EditHistory history_;
    Typing typing_;
    std::size_t minimumHistoryBytes_ = EditHistory::kDefaultByteLimit;
    std::function<void()> listener_;
    // The tick of the undo or redo under way.
    const std::function<void()>* tick_ = nullptr;
};

}  // namespace vt
