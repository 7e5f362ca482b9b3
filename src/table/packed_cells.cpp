#include "table/packed_cells.h"

#include "table/cell_writes.h"

namespace vt {

PackedCells::Cursor::Cursor(const PackedCells& cells)
    : at_(cells.packed_.data()), end_(cells.packed_.data() + cells.packed_.size())
{
    next();
}

void PackedCells::Cursor::next()
{
    if (at_ == nullptr || at_ == end_) {
        at_ = nullptr;
        return;
    }
    col_ = static_cast<int>(CellWrites::readNumber(at_));
    const auto size = static_cast<std::size_t>(CellWrites::readNumber(at_));
    text_ = std::string_view(at_, size);
    at_ += size;
}

std::optional<std::string_view> PackedCells::find(int col) const
{
    for (Cursor cell(*this); !cell.done() && cell.col() <= col; cell.next()) {
        if (cell.col() == col)
            return cell.text();
    }
    return std::nullopt;
}

void PackedCells::append(int col, std::string_view text, std::string& out)
{
    CellWrites::writeNumber(static_cast<unsigned>(col), out);
    CellWrites::writeNumber(text.size(), out);
    out.append(text);
}

void PackedCells::merge(const std::vector<Update>& updates, bool keepExisting)
{
    if (updates.empty())
        return;
    std::string merged;
    merged.reserve(packed_.size() + updates.size() * 8);
    Cursor cell(*this);
    for (const Update& update : updates) {
        for (; !cell.done() && cell.col() < update.col; cell.next())
            append(cell.col(), cell.text(), merged);
        const bool there = !cell.done() && cell.col() == update.col;
        if (there && keepExisting)
            append(cell.col(), cell.text(), merged);
        else if (update.text)
            append(update.col, *update.text, merged);
        if (there)
            cell.next();
    }
    for (; !cell.done(); cell.next())
        append(cell.col(), cell.text(), merged);
    merged.shrink_to_fit();
    packed_.swap(merged);
}

void PackedCells::eraseBefore(int col)
{
    std::string kept;
    for (Cursor cell(*this); !cell.done(); cell.next()) {
        if (cell.col() >= col)
            append(cell.col(), cell.text(), kept);
    }
    packed_.swap(kept);
}

}  // namespace vt
