#pragma once

#include <string>
#include <string_view>

namespace vt {

class CellTable;

// A type table file: one record a line, every field followed by ';'.
// CR LF, a lone CR and a lone LF each end a line; a last line without a line
// end is still a line, and text after a line's last ';' is one more field.

// The number of fields of the widest line.
int countColumnsOf(std::string_view bytes);
int CountColumns(const std::string& path);

// Both loads empty the table, fill rows 1.. with the file's lines, make row 0
// the header of column numbers and notify the observer once. They differ only
// in how they reach the final ColCount: ReadTableCR passes through 1 first
// (dropping dragged widths), ReadTableLF sets the width at once.
//
// A load is all or nothing: the file is read and indexed whole before the
// table changes. A missing file loads as an empty table. A file that exists
// but cannot be read, or is too large, throws vt::Error, and memory running
// out throws std::bad_alloc; either way the table keeps its cells, counts,
// FixedRows and widths as they were.
void ReadTableCR(CellTable& table, const std::string& path);
void ReadTableLF(CellTable& table, const std::string& path);

void LoadTableCR(CellTable& table, std::string_view bytes);
void LoadTableLF(CellTable& table, std::string_view bytes);
// The same, keeping the bytes given rather than a copy of them: a file read
// whole is loaded without a second copy of it in memory.
void LoadOwnedTableCR(CellTable& table, std::string&& bytes);
void LoadOwnedTableLF(CellTable& table, std::string&& bytes);

}  // namespace vt
