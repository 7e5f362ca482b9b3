#pragma once

#include <cstddef>
#include <random>
#include <string>
#include <string_view>

namespace vt::bench {

// What a random type table is made of: lines of fields ended by ";" and the
// lines by CR LF, each field a run of `shortest` to `longest` bytes drawn from
// `letters`. The seed is fixed, so every run measures the same bytes.
struct TableRecipe {
    int lines = 200'000;
    int fields = 60;
    int shortest = 1;
    int longest = 9;
    std::string_view letters = "abcdefghijklmnopqrstuvwxyz0123456789";
    // When not 0, put in front of the first field and every third one after it.
    char everyThirdStartsWith = 0;
};

inline std::string randomTable(const TableRecipe& recipe)
{
    std::mt19937 random(7);
    std::uniform_int_distribution<int> length(recipe.shortest, recipe.longest);
    std::uniform_int_distribution<int> letter(0, static_cast<int>(recipe.letters.size()) - 1);
    std::string bytes;
    bytes.reserve(static_cast<std::size_t>(recipe.lines)
                  * (static_cast<std::size_t>(recipe.fields) * (recipe.longest + 3) / 2 + 2));
    for (int line = 0; line < recipe.lines; ++line) {
        for (int field = 0; field < recipe.fields; ++field) {
            if (recipe.everyThirdStartsWith != 0 && field % 3 == 0)
                bytes.push_back(recipe.everyThirdStartsWith);
            for (int i = length(random); i > 0; --i)
                bytes.push_back(recipe.letters[static_cast<std::size_t>(letter(random))]);
            bytes.push_back(';');
        }
        bytes.append("\r\n");
    }
    return bytes;
}

}  // namespace vt::bench
