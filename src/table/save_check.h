#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

namespace vt {

// What loading a type table file and saving it back unchanged would do to
// it: the editor writes every line with CR LF, so a file that keeps other
// line ends, or ends without one, comes back different.
struct SaveCheck {
    int rows = 0;     // data rows, as the grid shows them
    int columns = 0;  // as the grid shows them
    std::size_t lfEnds = 0;  // lines ended by LF alone
    std::size_t crEnds = 0;  // lines ended by CR alone
    bool noFinalBreak = false;  // the last line has no line end
    // Where the saved text first differs for another reason than line ends:
    // bytes that no cell holds as they are.
    std::optional<std::size_t> otherChangeAt;

    bool saveChanges() const { return lfEnds > 0 || crEnds > 0 || noFinalBreak || otherChangeAt; }
};

// Loads `bytes` as the editor does and compares what a save would write.
// Throws std::bad_alloc when memory runs out.
SaveCheck checkSave(std::string_view bytes);

}  // namespace vt
