#pragma once

#include <string>

namespace vt {

// One cell of an edit that changes several: its place and its text before and
// after.
struct CellChange {
    int col = 0;
    int row = 0;
    std::string oldText;
    std::string newText;
    bool operator==(const CellChange&) const = default;
};

}  // namespace vt
