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

CellKind cellKind(std::string_view text);

// Why a cell that should be a number is not one, when it is nearly one:
// " (запятая вместо точки)", " (пробел в начале)", " (кириллическая буква
// «О», а не цифра 0)" and the like, in UTF-8, with its leading space; empty
// when nothing so plain explains it.
std::string numberSlip(std::string_view text);

// The cell's text as a reason quotes it, in UTF-8: at most a few dozen
// bytes, control bytes written as \t, \0, \r, \n or \xNN.
std::string quotedCell(std::string_view text);

}  // namespace vt
