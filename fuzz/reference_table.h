#pragma once

#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

namespace vt::fuzz {

// Stops the run with a message; the fuzzer keeps the input as a finding.
inline void check(bool ok, const char* what, int col = -1, int row = -1)
{
    if (ok)
        return;
    std::fprintf(stderr, "fuzz check failed: %s (column %d, row %d)\n", what, col, row);
    std::abort();
}

using Rows = std::vector<std::vector<std::string>>;

// The lines of a file read one byte at a time, without their line ends:
// CR LF, a lone CR and a lone LF each end a line, and a last line without a
// line end is a line.
inline std::vector<std::string> referenceLines(std::string_view bytes)
{
    std::vector<std::string> lines;
    std::string line;
    bool lineOpen = false;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const char c = bytes[i];
        if (c == '\r' || c == '\n') {
            lines.push_back(line);
            line.clear();
            lineOpen = false;
            if (c == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n')
                ++i;
        } else {
            line.push_back(c);
            lineOpen = true;
        }
    }
    if (lineOpen)
        lines.push_back(line);
    return lines;
}

// The fields of one line: ';' ends a field, and text after the last ';' is
// one more field.
inline std::vector<std::string> referenceFields(std::string_view line)
{
    std::vector<std::string> fields;
    std::string field;
    for (const char c : line) {
        if (c == ';') {
            fields.push_back(field);
            field.clear();
        } else {
            field.push_back(c);
        }
    }
    if (!field.empty())
        fields.push_back(field);
    return fields;
}

inline Rows referenceRows(std::string_view bytes)
{
    Rows rows;
    for (const std::string& line : referenceLines(bytes))
        rows.push_back(referenceFields(line));
    return rows;
}

}  // namespace vt::fuzz
