#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace vt {

class CellTable;
class FileText;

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
// A load in two parts: the bytes indexed as a table's text, the slow part,
// which touches no table (and so may run on a thread of its own), then put in
// place as LoadTableCR or LoadTableLF put them. The bytes are kept, not
// copied. Indexing throws as a load does.
std::shared_ptr<const FileText> indexTableText(std::string&& bytes);
void installTableCR(CellTable& table, std::shared_ptr<const FileText> text);
void installTableLF(CellTable& table, std::shared_ptr<const FileText> text);

}  // namespace vt
