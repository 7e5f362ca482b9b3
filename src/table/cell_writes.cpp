#include "table/cell_writes.h"

namespace vt {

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

void PackedTexts::add(std::string_view text)
{
    CellWrites::writeNumber(text.size(), packed_);
    packed_.append(text);
}

std::string_view PackedTexts::Reader::next()
{
    const auto size = static_cast<std::size_t>(CellWrites::readNumber(at_));
    const std::string_view text(at_, size);
    at_ += size;
    return text;
}

void CellWrites::add(int col, int row, std::string_view text)
{
    const std::int64_t step = static_cast<std::int64_t>(row) - lastRow_;
    writeNumber((static_cast<std::uint64_t>(step) << 1) ^ static_cast<std::uint64_t>(step >> 63), places_);
    writeNumber(static_cast<std::uint32_t>(col), places_);
    texts_.add(text);
    lastRow_ = row;
    ++count_;
}

void CellWrites::shrink()
{
    places_.shrink_to_fit();
    texts_.shrink();
}

}  // namespace vt
