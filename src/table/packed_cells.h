#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vt {

// Some cells of one row, by column, packed into one block: each cell is its
// column's step from the cell before and its length, in one byte when both
// are below 16 (as in most type tables) and as short numbers otherwise, then
// its bytes. A few bytes a cell, where a map of strings takes some eighty;
// finding a cell walks the row, which holds no more cells than the table has
// columns. The block is held by one pointer, its size at its start as a short
// number, so that a row of a large table costs 8 bytes beyond its cells,
// where a string would take 32.
class PackedCells {
public:
    // A cell to set (text) or to remove (no text).
    struct Update {
        int col;
        std::optional<std::string_view> text;
    };

    // The cells in column order.
    class Cursor {
    public:
        explicit Cursor(const PackedCells& cells);
        bool done() const { return at_ == nullptr; }
        int col() const { return col_; }
        std::string_view text() const { return text_; }
        void next();

    private:
        const char* at_;
        const char* end_;
        int col_ = -1;  // the cell before the first is left of column 0
        std::string_view text_;
    };

    PackedCells() = default;
    PackedCells(const PackedCells& other) { assign(other.packed()); }
    PackedCells(PackedCells&&) noexcept = default;
    PackedCells& operator=(const PackedCells& other);
    PackedCells& operator=(PackedCells&&) noexcept = default;

    bool empty() const { return block_ == nullptr; }
    std::size_t bytes() const;
    std::optional<std::string_view> find(int col) const;
    // Sets or removes one cell.
    void set(int col, std::optional<std::string_view> text) { merge({{col, text}}, false); }
    // Applies `updates`, which are by rising column, each column once, in
    // one pass. With keepExisting a cell that is there already stays as it
    // is. Texts may view these very cells.
    void merge(const std::vector<Update>& updates, bool keepExisting);
    // Removes the cells left of `col`.
    void eraseBefore(int col);

private:
    // Appends a cell after the one in column lastCol (-1 for the first),
    // which then becomes col.
    static void append(int col, std::string_view text, int& lastCol, std::string& out);
    std::string_view packed() const;
    // The block made anew with exactly `bytes`; none when they are empty.
    void assign(std::string_view bytes);

    std::unique_ptr<char[]> block_;  // the cells' size, then the cells
};

}  // namespace vt
