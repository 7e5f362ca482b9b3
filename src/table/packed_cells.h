#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vt {

// Some cells of one row, by column, packed into one string: each cell is its
// column and its length as short numbers, then its bytes. A few bytes a
// cell, where a map of strings takes some eighty; finding a cell walks the
// row, which holds no more cells than the table has columns.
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
        int col_ = 0;
        std::string_view text_;
    };

    bool empty() const { return packed_.empty(); }
    std::size_t bytes() const { return packed_.capacity(); }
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
    static void append(int col, std::string_view text, std::string& out);

    std::string packed_;
};

}  // namespace vt
