#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace vt {

// What a cell's bytes look like to the check of a table: the shapes a column
// of a type table tends to hold.
enum class CellKind : std::uint8_t {
    Empty,
    Integer,  // -?[0-9]+
    Decimal,  // -?[0-9]*.[0-9]+ or -?[0-9]+.  (a point, digits on a side)
    Spaced,   // neither, with a space at its start or end
    Other,
    Unjudged,  // a cell of a row that is not judged
};

namespace detail {
inline bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}
inline bool isSpace(char c)
{
    // The no-break space is 0xA0 in Windows-1251.
    return c == ' ' || c == '\t' || static_cast<unsigned char>(c) == 0xA0;
}
}  // namespace detail

// Inline: a check weighs every cell of a table.
inline CellKind cellKind(std::string_view text)
{
    if (text.empty())
        return CellKind::Empty;
    std::size_t i = text[0] == '-' ? 1 : 0;
    std::size_t before = 0;
    while (i < text.size() && detail::isDigit(text[i])) {
        ++i;
        ++before;
    }
    if (i == text.size() && before > 0)
        return CellKind::Integer;
    if (i < text.size() && text[i] == '.') {
        ++i;
        std::size_t after = 0;
        while (i < text.size() && detail::isDigit(text[i])) {
            ++i;
            ++after;
        }
        if (i == text.size() && before + after > 0)
            return CellKind::Decimal;
    }
    return detail::isSpace(text.front()) || detail::isSpace(text.back()) ? CellKind::Spaced : CellKind::Other;
}

// Why a cell that should be a number is not one, when it is nearly one:
// " (запятая вместо точки)", " (пробел в начале)", " (кириллическая буква
// «О», а не цифра 0)" and the like, in UTF-8, with its leading space; empty
// when nothing so plain explains it.
std::string numberSlip(std::string_view text);

// The cell's text as a reason quotes it, in UTF-8: at most a few dozen
// bytes, control bytes written as \t, \0, \r, \n or \xNN.
std::string quotedCell(std::string_view text);

}  // namespace vt
