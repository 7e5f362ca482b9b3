/*
 * Keeps a row of cells in one heap block: a length number, then for each cell a head, the step
 * from the previous column and the text. Cursor decodes the cells in order, and append encodes
 * them under the same rules. Nothing is edited in place: merge and eraseBefore walk the old cells,
 * build a new string and hand it to assign, which swaps the block. A null block stands for no
 * cells.
 */
#include "table/packed_cells.h"

#include "table/cell_writes.h"

#include <cstdint>
#include <cstring>
#include <utility>

namespace vt {

PackedCells::Cursor::Cursor(const PackedCells& cells)
{
    const std::string_view packed = cells.packed();
    at_ = packed.data();
    end_ = packed.data() + packed.size();
    next();
}

PackedCells& PackedCells::operator=(const PackedCells& other)
{
    if (this != &other)
        assign(other.packed());
    return *this;
}

std::string_view PackedCells::packed() const
{
    if (block_ == nullptr)
        return {};
    // readNumber moves `at` past the length, so the view starts at the first cell's head.
    const char* at = block_.get();
    const auto size = static_cast<std::size_t>(CellWrites::readNumber(at));
    return {at, size};
}

std::size_t PackedCells::bytes() const
{
    if (block_ == nullptr)
        return 0;
    const std::string_view cells = packed();
    return static_cast<std::size_t>(cells.data() - block_.get()) + cells.size();
}

void PackedCells::assign(std::string_view bytes)
{
    if (bytes.empty()) {
        block_.reset();
        return;
    }
    std::string size;
    CellWrites::writeNumber(bytes.size(), size);
    // The new block is filled before the old one is freed, so `bytes` may view the old block.
    std::unique_ptr<char[]> block(new char[size.size() + bytes.size()]);
    std::memcpy(block.get(), size.data(), size.size());
    std::memcpy(block.get() + size.size(), bytes.data(), bytes.size());
    block_ = std::move(block);
}

void PackedCells::Cursor::next()
{
    // A null `at_` marks the end, for an empty row as well as after the last cell.
    if (at_ == nullptr || at_ == end_) {
        at_ = nullptr;
        return;
    }
    const auto head = static_cast<unsigned char>(*at_++);
    std::uint64_t step = head >> 4;
    std::uint64_t size = head & 15U;
    if (head == 0) {
        step = CellWrites::readNumber(at_);
        size = CellWrites::readNumber(at_);
    }
    col_ = static_cast<int>(static_cast<std::uint64_t>(col_) + step);
    // The text is a view into the block and dies with the next assign.
    text_ = std::string_view(at_, size);
    at_ += size;
}

std::optional<std::string_view> PackedCells::find(int col) const
{
    // Columns rise, so the search can stop at the first one past `col`.
    for (Cursor cell(*this); !cell.done() && cell.col() <= col; cell.next()) {
        if (cell.col() == col)
            return cell.text();
    }
    return std::nullopt;
}

void PackedCells::append(int col, std::string_view text, int& lastCol, std::string& out)
{
    // Columns rise, so the step is at least 1 and a head byte of 0 is free
    // to say that the step and the length follow as short numbers.
    const auto step = static_cast<std::uint64_t>(col) - static_cast<std::uint64_t>(lastCol);
    lastCol = col;
    // Step 3 with 5 bytes of text gives the single head byte 0x35; step 20 does not fit in four
    // bits and is written as 0, 20, 5.
    if (step < 16 && text.size() < 16) {
        out.push_back(static_cast<char>(step << 4 | text.size()));
    } else {
        out.push_back('\0');
        CellWrites::writeNumber(step, out);
        CellWrites::writeNumber(text.size(), out);
    }
    out.append(text);
}

void PackedCells::merge(const std::vector<Update>& updates, bool keepExisting)
{
    if (updates.empty())
        return;
    std::string merged;
    merged.reserve(packed().size() + updates.size() * 8);
    // Starting from -1 gives column 0 a step of 1, never 0.
    int last = -1;
    Cursor cell(*this);
    // Updates must come in strictly rising column order, as the old cells do.
    for (const Update& update : updates) {
        for (; !cell.done() && cell.col() < update.col; cell.next())
            append(cell.col(), cell.text(), last, merged);
        const bool there = !cell.done() && cell.col() == update.col;
        // An existing cell wins under keepExisting; otherwise an update without text drops it.
        if (there && keepExisting)
            append(cell.col(), cell.text(), last, merged);
        else if (update.text)
            append(update.col, *update.text, last, merged);
        if (there)
            cell.next();
    }
    for (; !cell.done(); cell.next())
        append(cell.col(), cell.text(), last, merged);
    assign(merged);  // the texts of `updates` may view the old block: it goes last
}

// The kept cells are encoded again because the first step changes: erasing before 5 in columns 2,
// 5, 7 turns steps 3, 3, 2 into 6, 2.
void PackedCells::eraseBefore(int col)
{
    std::string kept;
    int last = -1;
    for (Cursor cell(*this); !cell.done(); cell.next()) {
        if (cell.col() >= col)
            append(cell.col(), cell.text(), last, kept);
    }
    assign(kept);
}

}  // namespace vt
