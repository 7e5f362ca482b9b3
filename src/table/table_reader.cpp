#include "table/table_reader.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "table/cell_table.h"
#include "table/file_io.h"

namespace vt {

namespace {

bool isLineEnd(char c)
{
    return c == '\r' || c == '\n';
}

// Calls onLine(begin, end) for every line of `bytes`, without its line end.
template <typename OnLine>
void forEachLine(std::string_view bytes, OnLine onLine)
{
    const char* p = bytes.data();
    const char* const end = p + bytes.size();
    while (p < end) {
        const char* q = std::find_if(p, end, isLineEnd);
        onLine(p, q);
        if (q < end)
            q += (*q == '\r' && q + 1 < end && q[1] == '\n') ? 2 : 1;
        p = q;
    }
}

int fieldCount(const char* begin, const char* end)
{
    const auto separators = static_cast<int>(std::count(begin, end, ';'));
    const bool trailingText = begin < end && end[-1] != ';';
    return separators + (trailingText ? 1 : 0);
}

PackedRow packLine(const char* begin, const char* end, std::vector<std::uint32_t>& scratch)
{
    PackedRow row;
    row.raw.reserve(static_cast<std::size_t>(end - begin) + 1);
    row.raw.assign(begin, end);
    if (begin < end && end[-1] != ';')
        row.raw.push_back(';');  // text after the last ';' is one more field
    scratch.clear();
    const char* const raw = row.raw.data();
    const char* const rawEnd = raw + row.raw.size();
    for (const char* p = raw; (p = static_cast<const char*>(std::memchr(p, ';', rawEnd - p)));
         ++p)
        scratch.push_back(static_cast<std::uint32_t>(p - raw));
    row.ends.assign(scratch.begin(), scratch.end());  // exact size: no spare capacity
    return row;
}

struct ParsedTable {
    std::vector<PackedRow> rows;  // rows[0] is left empty for the header
    int width = 0;
    int lineCount() const { return static_cast<int>(rows.size()) - 1; }
};

ParsedTable parse(std::string_view bytes)
{
    ParsedTable parsed;
    parsed.rows.emplace_back();
    std::vector<std::uint32_t> scratch;
    forEachLine(bytes, [&](const char* begin, const char* end) {
        parsed.rows.push_back(packLine(begin, end, scratch));
        parsed.width = std::max(parsed.width, parsed.rows.back().fieldCount());
    });
    return parsed;
}

void finishLoad(CellTable& table, ParsedTable parsed)
{
    const int lines = parsed.lineCount();
    table.installRows(std::move(parsed.rows));
    if (lines > 0)
        table.SetRowCount(lines + 1);
    table.SetFixedRows(1);
    table.NumberColumns();
}

// A missing file reads as an empty one; an unreadable one leaves the empty
// table behind before its failure goes on to the caller.
template <typename Load>
void loadFile(CellTable& table, const std::string& path, Load load)
{
    std::optional<std::string> bytes;
    try {
        bytes = readWholeFile(path);
    } catch (...) {
        load(table, std::string_view());
        throw;
    }
    load(table, bytes ? std::string_view(*bytes) : std::string_view());
}

}  // namespace

int countColumnsOf(std::string_view bytes)
{
    int width = 0;
    forEachLine(bytes, [&](const char* begin, const char* end) {
        width = std::max(width, fieldCount(begin, end));
    });
    return width;
}

int CountColumns(const std::string& path)
{
    const auto bytes = readWholeFile(path);
    return bytes ? countColumnsOf(*bytes) : 0;
}

void LoadTableCR(CellTable& table, std::string_view bytes)
{
    CellTable::Batch batch(table);
    table.ClearTable();
    table.SetColCount(1);
    table.SetRowCount(2);
    ParsedTable parsed = parse(bytes);
    table.SetColCount(parsed.width);
    finishLoad(table, std::move(parsed));
}

void LoadTableLF(CellTable& table, std::string_view bytes)
{
    CellTable::Batch batch(table);
    table.ClearTable();
    ParsedTable parsed = parse(bytes);
    table.SetColCount(parsed.width);
    table.SetRowCount(2);
    finishLoad(table, std::move(parsed));
}

void ReadTableCR(CellTable& table, const std::string& path)
{
    loadFile(table, path, [](CellTable& t, std::string_view b) { LoadTableCR(t, b); });
}

void ReadTableLF(CellTable& table, const std::string& path)
{
    loadFile(table, path, [](CellTable& t, std::string_view b) { LoadTableLF(t, b); });
}

}  // namespace vt
