#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace vt {

// The decimal text of column numbers, made on first use, in blocks, and kept
// for the life of the object: a header of millions of columns costs nothing
// until its cells are read, and a text handed out stays valid.
class DecimalTexts {
public:
    // n >= 0.
    std::string_view of(int n) const;
    // The same text appended to `out`, without keeping it.
    static void append(int n, std::string& out);

private:
    static constexpr int kPerBlock = 256;
    static constexpr int kSlot = 11;  // a length byte, then up to 10 digits

    mutable std::vector<std::unique_ptr<char[]>> blocks_;
};

}  // namespace vt
