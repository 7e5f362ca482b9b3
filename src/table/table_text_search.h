#pragma once

#include <cstddef>
#include <functional>
#include <string_view>

#include "table/cell_matcher.h"

namespace vt {

// Finding cells in the bytes of a type table file without loading it: the
// cells are read the way ReadTableCR reads them (CR LF, a lone CR and a lone
// LF each end a line; text after a line's last ';' is one more field).

// A matching cell, placed as the grid shows the loaded file: the first line is
// row 1, the first field column 0.
struct TextCellMatch {
    int row = 0;
    int col = 0;
    std::string_view text;  // the cell's bytes, inside the scanned text
};

struct TextScanHooks {
    // Required. Told each matching cell in file order while it returns true;
    // after it returned false, matches are only counted.
    std::function<bool(const TextCellMatch&)> onCell;
    // Optional. Told the number of bytes scanned so far, about every
    // kTextScanStep bytes; returning false ends the scan there.
    std::function<bool(std::size_t scanned)> checkpoint;
};

inline constexpr std::size_t kTextScanStep = std::size_t{1} << 20;

struct TextScanOutcome {
    std::size_t matches = 0;  // matching cells, told or only counted
    bool stopped = false;     // a checkpoint ended the scan
};

TextScanOutcome scanTableText(std::string_view bytes, const CellMatcher& matcher,
                              const TextScanHooks& hooks);

}  // namespace vt
