#pragma once

#include <cstddef>

namespace vt {

// The form of a Russian noun after the number n: `one` after 1, 21, 31 …,
// `few` after 2-4, 22-24 …, `many` after the rest (0, 5-20, 25 …).
inline const char* russianPlural(std::size_t n, const char* one, const char* few, const char* many)
{
    const std::size_t lastTwo = n % 100;
    const std::size_t last = n % 10;
    if (lastTwo >= 11 && lastTwo <= 14)
        return many;
    if (last == 1)
        return one;
    if (last >= 2 && last <= 4)
        return few;
    return many;
}

}  // namespace vt
