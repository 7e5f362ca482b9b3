#pragma once

#include <array>
#include <cstddef>

namespace vt {

// The character tables a regular expression engine of the PCRE2 family reads
// for letter case and for classes such as \w, \d, \s and [[:alpha:]] when it
// matches single bytes. The engine makes such tables from the C library's
// current locale only; ours are made from what each byte is in Windows-1251,
// so that the tables' text is matched as the bytes it is, whatever the locale.

// What one byte is.
struct ByteKind {
    bool upper = false;
    bool lower = false;
    bool alpha = false;  // a letter, with or without a case
    bool digit = false;
    bool xdigit = false;
    bool space = false;
    bool punct = false;
    bool graph = false;
    bool print = false;
    bool cntrl = false;
    unsigned char toLower = 0;
    unsigned char toUpper = 0;
};

// The tables' layout: the lower-case map, the case-flipping map, ten class
// bitmaps (space, xdigit, digit, upper, lower, word, graph, print, punct,
// cntrl) and the byte-type map.
inline constexpr std::size_t kRegexTablesSize = 256 + 256 + 10 * 32 + 256;
using RegexTables = std::array<unsigned char, kRegexTablesSize>;

// Tables from a description of every byte, laid out as the engine's own
// pcre2_maketables lays them out from the C library's <ctype.h>.
RegexTables makeRegexTables(ByteKind (*kindOf)(unsigned char byte));

// What a byte is in Windows-1251: the letters are those of cp1251_case.h.
ByteKind cp1251ByteKind(unsigned char byte);

// The tables for Windows-1251, made once.
const RegexTables& cp1251RegexTables();

}  // namespace vt
