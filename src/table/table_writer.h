#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace vt {

class CellTable;

// The file text of data rows 1..RowCount-1 in columns 0..ColCount-1, each row
// as CellTable::appendRowText gives it, followed by CR LF. A table whose only
// data row is empty and no line of its file is an empty file: it loads as
// the same table, and a file without lines saved unchanged stays without.
std::string TableText(const CellTable& table);
// The same text, handed to `put` in pieces of about `pieceSize` bytes, so a
// large table is written without a second copy of it in memory.
void WriteTableText(const CellTable& table, std::size_t pieceSize,
                    const std::function<void(std::string_view)>& put);

// Writes the table to `path`, replacing the file whole or not at all. With
// `backup` set, the file is first copied to `backupPath` unless that exists
// already or `path` does not exist. Throws vt::Error when the table or a
// wanted backup cannot be written; the table is never changed. A table with a
// cell that the format cannot keep (see CellTable::firstUnwritableCell) is
// refused before any file is touched, naming the cell's row and column.
void WriteTable(const CellTable& table, const std::string& path,
                const std::string& backupPath, bool backup);

}  // namespace vt
