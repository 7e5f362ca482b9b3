#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vt {

// Bytes added at the end in blocks, each new block as large as all before it
// up to 1 MB: growing never copies what is held, as a doubling string does,
// taking its size twice over for that moment. Each piece added stays whole
// in one block, to be read in one go.
class BlockBytes {
public:
    static constexpr std::size_t kLargestBlock = std::size_t{1} << 20;

    // Adds `first` and `second` one after the other, in one block.
    void append(std::string_view first, std::string_view second = {});
    std::size_t bytes() const { return held_; }
    // The last block down to what it holds.
    void shrink();

    // Reads the pieces in the order they were added.
    class Reader {
    public:
        explicit Reader(const BlockBytes& bytes);
        // Where the next piece begins; the caller reads it and moves the
        // pointer past it.
        const char*& next();

    private:
        const BlockBytes& bytes_;
        std::size_t block_ = 0;
        const char* at_ = nullptr;
        const char* end_ = nullptr;
    };

private:
    std::vector<std::string> blocks_;
    std::size_t held_ = 0;  // the blocks' capacities
};

// Texts packed one after another, each behind its length: a few bytes a text
// beyond its own, where a std::string would take 32 and a heap block.
class PackedTexts {
public:
    void add(std::string_view text);
    std::size_t bytes() const { return packed_.bytes(); }
    void shrink() { packed_.shrink(); }

    // Reads the texts in the order they were added.
    class Reader {
    public:
        explicit Reader(const PackedTexts& texts) : packed_(texts.packed_) {}
        std::string_view next();

    private:
        BlockBytes::Reader packed_;
    };

private:
    BlockBytes packed_;
};

// Cells to write together, each at most once, with their new texts, packed:
// a cell takes a few bytes beyond its text. Cells are best added row by row,
// which is what keeps their places small.
class CellWrites {
public:
    void add(int col, int row, std::string_view text);
    // A cell that is to show what lies beneath it (its loaded line's field),
    // with no text of its own: it takes its place's bytes only, which is
    // what keeps an undo record of a file's cells small.
    void addBeneath(int col, int row);
    std::size_t count() const { return count_; }
    bool empty() const { return count_ == 0; }
    std::size_t bytes() const { return places_.bytes() + texts_.bytes(); }
    void shrink();

    // Calls `visit(col, row, text)` for every cell, in the order of adding;
    // `text` is a std::optional<std::string_view>, none for addBeneath.
    template <typename Visit>
    void forEach(Visit&& visit) const
    {
        BlockBytes::Reader places(places_);
        PackedTexts::Reader texts(texts_);
        std::int64_t row = 0;
        for (std::size_t i = 0; i < count_; ++i) {
            const char*& place = places.next();
            std::uint64_t colAndKind = readNumber(place);
            if (colAndKind == kNextRow) {
                row += unzigzag(readNumber(place));
                colAndKind = readNumber(place);
            }
            --colAndKind;
            const auto col = static_cast<int>(colAndKind >> 1);
            if ((colAndKind & 1) != 0)
                visit(col, static_cast<int>(row), std::optional<std::string_view>());
            else
                visit(col, static_cast<int>(row), std::optional<std::string_view>(texts.next()));
        }
    }

    static void writeNumber(std::uint64_t value, std::string& out);
    static std::uint64_t readNumber(const char*& at);

private:
    static std::int64_t unzigzag(std::uint64_t value)
    {
        return static_cast<std::int64_t>(value >> 1) ^ -static_cast<std::int64_t>(value & 1);
    }

    void addPlace(int col, int row, bool beneath);

    // Comes before a cell in another row than the cell before it, followed
    // by the step from that row.
    static constexpr std::uint64_t kNextRow = 0;

    // Per cell: the column times two, plus one for a cell without text, all
    // plus one (kNextRow and the row's step before it when the row changes):
    // a byte a cell in the first 63 columns.
    BlockBytes places_;
    PackedTexts texts_;
    std::size_t count_ = 0;
    int lastRow_ = 0;
};

}  // namespace vt
