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

// The format read one byte at a time: CR LF, a lone CR and a lone LF each end
// a line, a last line without a line end is a line, ';' ends a field and text
// after a line's last ';' is one more field.
inline Rows referenceRows(std::string_view bytes)
{
    Rows rows;
    std::vector<std::string> fields;
    std::string field;
    bool lineOpen = false;
    auto endLine = [&] {
        if (!field.empty())
            fields.push_back(field);
        rows.push_back(fields);
        fields.clear();
        field.clear();
        lineOpen = false;
    };
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const char c = bytes[i];
        if (c == '\r' || c == '\n') {
            endLine();
            if (c == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n')
                ++i;
        } else if (c == ';') {
            fields.push_back(field);
            field.clear();
            lineOpen = true;
        } else {
            field.push_back(c);
            lineOpen = true;
        }
    }
    if (lineOpen)
        endLine();
    return rows;
}

}  // namespace vt::fuzz
