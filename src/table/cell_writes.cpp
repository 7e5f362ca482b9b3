/*
 * Packs a list of cells into two byte streams, one for their places and one for their texts, that
 * are read back in step. Numbers take seven bits a byte, lowest bits first, and a place names its
 * row only when the row changes. Nothing in the streams marks their end, so a reader must ask for
 * just as many pieces as were added, in the same order.
 */
#include "table/cell_writes.h"

#include <algorithm>
#include <utility>

namespace vt {

// 300 becomes 0xAC 0x02: its low seven bits (44) with the high bit set to say more follows, then
// 300 >> 7 = 2. Zero still takes one byte.
void CellWrites::writeNumber(std::uint64_t value, std::string& out)
{
    while (value >= 0x80) {
        out.push_back(static_cast<char>((value & 0x7F) | 0x80));
        value >>= 7;
    }
    out.push_back(static_cast<char>(value));
}

std::uint64_t CellWrites::readNumber(const char*& at)
{
    std::uint64_t value = 0;
    for (int shift = 0;; shift += 7) {
        const auto byte = static_cast<unsigned char>(*at++);
        value |= static_cast<std::uint64_t>(byte & 0x7F) << shift;
        if (byte < 0x80)
            return value;
    }
}

void BlockBytes::append(std::string_view first, std::string_view second)
{
    const std::size_t size = first.size() + second.size();
    if (blocks_.empty() || blocks_.back().capacity() - blocks_.back().size() < size) {
        std::string block;
        // Blocks run from about 64 bytes to 64, 128, 256 and so on; a piece larger than that gets
        // a block of its own size.
        block.reserve(std::max(size, std::min(kLargestBlock, std::max<std::size_t>(held_, 64))));
        held_ += block.capacity();
        blocks_.push_back(std::move(block));
    }
    blocks_.back().append(first).append(second);
}

void BlockBytes::shrink()
{
    if (blocks_.empty())
        return;
    std::string& last = blocks_.back();
    held_ -= last.capacity();
    last.shrink_to_fit();
    held_ += last.capacity();
}

BlockBytes::Reader::Reader(const BlockBytes& bytes) : bytes_(bytes)
{
    if (!bytes_.blocks_.empty()) {
        at_ = bytes_.blocks_.front().data();
        end_ = at_ + bytes_.blocks_.front().size();
    }
}

// Hands out at_ itself by reference, so the caller's advance is what later shows that the block is
// used up.
const char*& BlockBytes::Reader::next()
{
    while (at_ == end_ && block_ + 1 < bytes_.blocks_.size()) {
        const std::string& block = bytes_.blocks_[++block_];
        at_ = block.data();
        end_ = at_ + block.size();
    }
    return at_;
}

void PackedTexts::add(std::string_view text)
{
    std::string length;
    CellWrites::writeNumber(text.size(), length);
    packed_.append(length, text);
}

std::string_view PackedTexts::Reader::next()
{
    const char*& at = packed_.next();
    const auto size = static_cast<std::size_t>(CellWrites::readNumber(at));
    const std::string_view text(at, size);
    at += size;
    return text;
}

void CellWrites::addPlace(int col, int row, bool beneath)
{
    std::string place;
    if (row != lastRow_) {
        const std::int64_t step = static_cast<std::int64_t>(row) - lastRow_;
        writeNumber(kNextRow, place);
        // Zigzag keeps short steps back short as well: -1 becomes 1, +1 becomes 2.
        writeNumber((static_cast<std::uint64_t>(step) << 1) ^ static_cast<std::uint64_t>(step >> 63), place);
    }
    // Column 5 gives 11 with a text and 12 without; adding one keeps 0 free for kNextRow.
    writeNumber(((static_cast<std::uint64_t>(static_cast<std::uint32_t>(col)) << 1) | (beneath ? 1 : 0)) + 1,
                place);
    places_.append(place);
    lastRow_ = row;
    ++count_;
}

void CellWrites::add(int col, int row, std::string_view text)
{
    // forEach takes a text only for places added with beneath false, so each such place needs
    // exactly one text.
    addPlace(col, row, false);
    texts_.add(text);
}

void CellWrites::addBeneath(int col, int row)
{
    addPlace(col, row, true);
}

void CellWrites::shrink()
{
    places_.shrink();
    texts_.shrink();
}

}  // namespace vt
