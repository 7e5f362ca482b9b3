#include "table/table_reader.h"

#include <algorithm>
#include <cstring>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "table/cell_table.h"
#include "table/file_io.h"

namespace vt {

namespace {

// Calls onLine(begin, end) for every line of `bytes`, without its line end.
// CR LF, a lone CR and a lone LF each end a line.
template <typename OnLine>
void forEachLine(std::string_view bytes, OnLine onLine)
{
    const char* p = bytes.data();
    const char* const end = p + bytes.size();
    // The next CR and LF at or after p; memchr is far faster than a byte loop.
    // An empty view may have no data pointer, and memchr must not get a null one.
    auto next = [end](const char* from, char c) {
        if (from == end)
            return end;
        const void* hit = std::memchr(from, c, static_cast<std::size_t>(end - from));
        return hit ? static_cast<const char*>(hit) : end;
    };
    const char* cr = next(p, '\r');
    const char* lf = next(p, '\n');
    while (p < end) {
        if (cr < p)
            cr = next(p, '\r');
        if (lf < p)
            lf = next(p, '\n');
        const char* q = std::min(cr, lf);
        onLine(p, q);
        if (q < end)
            q += (q == cr && q + 1 == lf) ? 2 : 1;
        p = q;
    }
}

int fieldCount(const char* begin, const char* end)
{
    const auto separators = static_cast<int>(std::count(begin, end, ';'));
    const bool trailingText = begin < end && end[-1] != ';';
    return separators + (trailingText ? 1 : 0);
}

// Writes the offset of every ';' in text[0, size) to `out` and returns how
// many there are. Fields are short, so the scan works 16 bytes at a time
// where it can and never branches on single bytes.
std::size_t findSemicolons(const char* text, std::size_t size, std::uint32_t* out)
{
    std::size_t found = 0;
    std::size_t i = 0;
#if defined(__SSE2__)
    const __m128i semicolon = _mm_set1_epi8(';');
    for (; i + 16 <= size; i += 16) {
        const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + i));
        auto bits = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(block, semicolon)));
        while (bits != 0) {
            out[found++] = static_cast<std::uint32_t>(i + static_cast<unsigned>(__builtin_ctz(bits)));
            bits &= bits - 1;
        }
    }
#endif
    for (; i < size; ++i) {
        out[found] = static_cast<std::uint32_t>(i);
        found += text[i] == ';' ? 1 : 0;
    }
    return found;
}

PackedRow packLine(const char* begin, const char* end, std::vector<std::uint32_t>& scratch)
{
    PackedRow row;
    row.raw.reserve(static_cast<std::size_t>(end - begin) + 1);
    row.raw.assign(begin, end);
    if (begin < end && end[-1] != ';')
        row.raw.push_back(';');  // text after the last ';' is one more field
    const std::size_t size = row.raw.size();
    if (scratch.size() < size)
        scratch.resize(size);
    const std::size_t found = findSemicolons(row.raw.data(), size, scratch.data());
    std::uint32_t* out = scratch.data();
    row.ends.assign(out, out + found);  // exact size: no spare capacity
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
