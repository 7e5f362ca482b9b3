#include "table/table_writer.h"

#include <algorithm>
#include <iterator>

#include "table/cell_table.h"
#include "table/file_io.h"

namespace vt {

namespace {

// The last column below `colCount` whose cell holds text, or -1.
int lastFilledColumn(const CellTable& table, int row)
{
    const int colCount = table.ColCount();
    int last = -1;
    if (const auto* loose = table.looseCells(row)) {
        auto it = loose->lower_bound(colCount);
        if (it != loose->begin())
            last = std::prev(it)->first;
    }
    if (const PackedRow* packed = table.packedRow(row)) {
        for (int col = std::min(packed->fieldCount(), colCount) - 1; col > last; --col) {
            if (!packed->field(col).empty())
                return col;
        }
    }
    return last;
}

void appendRow(const CellTable& table, int row, std::string& out)
{
    const int last = lastFilledColumn(table, row);
    const PackedRow* packed = table.packedRow(row);
    if (last < 0)
        return;
    if (packed != nullptr && last < packed->fieldCount()) {
        // A loaded row already holds its fields in file form.
        out.append(packed->raw, 0, packed->ends[last] + 1);
        return;
    }
    for (int col = 0; col <= last; ++col) {
        out.append(table.Cells(col, row));
        out.push_back(';');
    }
}

}  // namespace

void WriteTableText(const CellTable& table, std::size_t pieceSize,
                    const std::function<void(std::string_view)>& put)
{
    std::string piece;
    piece.reserve(pieceSize);
    for (int row = 1; row < table.RowCount(); ++row) {
        appendRow(table, row, piece);
        piece.append("\r\n");
        if (piece.size() >= pieceSize) {
            put(piece);
            piece.clear();
        }
    }
    if (!piece.empty())
        put(piece);
}

std::string TableText(const CellTable& table)
{
    std::string text;
    WriteTableText(table, 1 << 16, [&](std::string_view piece) { text.append(piece); });
    return text;
}

void WriteTable(const CellTable& table, const std::string& path, const std::string& backupPath,
                bool backup)
{
    if (backup)
        copyIfAbsent(path, backupPath);
    replaceFile(path, [&table](const auto& put) { WriteTableText(table, 1 << 20, put); });
}

}  // namespace vt
