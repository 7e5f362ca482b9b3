#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace vt {

// Texts packed one after another, each behind its length: a few bytes a text
// beyond its own, where a std::string would take 32 and a heap block.
class PackedTexts {
public:
    void add(std::string_view text);
    std::size_t bytes() const { return packed_.capacity(); }
    void shrink() { packed_.shrink_to_fit(); }

    // Reads the texts in the order they were added.
    class Reader {
    public:
        explicit Reader(const PackedTexts& texts) : at_(texts.packed_.data()) {}
        std::string_view next();

    private:
        const char* at_;
    };

private:
    std::string packed_;
};

// Cells to write together, each at most once, with their new texts, packed:
// a cell takes a few bytes beyond its text. Cells are best added row by row,
// which is what keeps their places small.
class CellWrites {
public:
    void add(int col, int row, std::string_view text);
    std::size_t count() const { return count_; }
    bool empty() const { return count_ == 0; }
    std::size_t bytes() const { return places_.capacity() + texts_.bytes(); }
    void shrink();

    // Calls `visit(col, row, text)` for every cell, in the order of adding.
    template <typename Visit>
    void forEach(Visit&& visit) const
    {
        const char* place = places_.data();
        PackedTexts::Reader texts(texts_);
        std::int64_t row = 0;
        for (std::size_t i = 0; i < count_; ++i) {
            row += unzigzag(readNumber(place));
            const auto col = static_cast<int>(readNumber(place));
            visit(col, static_cast<int>(row), texts.next());
        }
    }

    static void writeNumber(std::uint64_t value, std::string& out);
    static std::uint64_t readNumber(const char*& at);

private:
    static std::int64_t unzigzag(std::uint64_t value)
    {
        return static_cast<std::int64_t>(value >> 1) ^ -static_cast<std::int64_t>(value & 1);
    }

    std::string places_;  // per cell: the row's step from the last cell's, then the column
    PackedTexts texts_;
    std::size_t count_ = 0;
    int lastRow_ = 0;
};

}  // namespace vt
