/*
 * Explains in words why a cell is not a number and quotes cells for messages. numberSlip undoes
 * one sort of slip at a time (spaces at the edges, then commas, then look-alike letters) and asks
 * cellKind whether the result is a number; if so, that slip is the reason. quotedCell works on
 * Windows-1251 bytes and converts to UTF-8 at the end, so its length limit cannot split a
 * character.
 */
#include "table/cell_kind.h"

#include <cstdio>

#include "table/cp1251_text.h"

namespace vt {

namespace {

using detail::isSpace;

bool isNumber(std::string_view text)
{
    const CellKind kind = cellKind(text);
    return kind == CellKind::Integer || kind == CellKind::Decimal;
}

// Letters that pass for digits at a glance, with the digit each is taken for.
struct LookAlike {
    unsigned char byte;
    char digit;
    const char* said;  // how a reason names it, in UTF-8
};

// Bytes of 0x80 and up are Windows-1251 codes, the rest ASCII; what numberSlip reports is the
// entry of the first such letter in the cell.
constexpr LookAlike kLookAlikes[] = {
    {0xCE, '0', "кириллическая буква «О», а не цифра 0"},
    {0xEE, '0', "кириллическая буква «о», а не цифра 0"},
    {0xC7, '3', "кириллическая буква «З», а не цифра 3"},
    {0xE7, '3', "кириллическая буква «з», а не цифра 3"},
    {'O', '0', "латинская буква «O», а не цифра 0"},
    {'o', '0', "латинская буква «o», а не цифра 0"},
    {'l', '1', "латинская буква «l», а не цифра 1"},
    {'I', '1', "латинская буква «I», а не цифра 1"},
};

const LookAlike* lookAlikeOf(char c)
{
    for (const LookAlike& letter : kLookAlikes)
        if (letter.byte == static_cast<unsigned char>(c))
            return &letter;
    return nullptr;
}

}  // namespace

std::string numberSlip(std::string_view text)
{
    if (text.empty())
        return {};
    const bool spaceBefore = isSpace(text.front());
    const bool spaceAfter = isSpace(text.back());
    // A cell with a space at an edge is judged by its spaces alone: " 15" is explained, but " 1,5"
    // trims to "1,5", which is no number, and gets no reason. A cell of spaces trims to nothing
    // and gets none either.
    if (spaceBefore || spaceAfter) {
        std::string_view trimmed = text;
        while (!trimmed.empty() && isSpace(trimmed.front()))
            trimmed.remove_prefix(1);
        while (!trimmed.empty() && isSpace(trimmed.back()))
            trimmed.remove_suffix(1);
        if (isNumber(trimmed))
            return spaceBefore && spaceAfter ? " (пробелы по краям)"
                : spaceBefore                ? " (пробел в начале)"
                                             : " (пробел в конце)";
        return {};
    }
    std::string withPoint(text);
    for (char& c : withPoint)
        if (c == ',')
            c = '.';
    // "1,5" becomes "1.5" and is explained; "1,234,5" becomes "1.234.5", which is no number, and
    // falls through to the letters.
    if (withPoint != text && isNumber(withPoint))
        return " (запятая вместо точки)";
    std::string withDigits(text);
    const LookAlike* first = nullptr;
    for (char& c : withDigits) {
        if (const LookAlike* letter = lookAlikeOf(c)) {
            c = letter->digit;
            if (first == nullptr)
                first = letter;
        }
    }
    // All look-alikes are replaced before the test, so "1Ol" is tried as "101"; the reason still
    // names just the «O», the first one met.
    if (first != nullptr && isNumber(withDigits))
        return std::string(" (") + first->said + ")";
    return {};
}

std::string quotedCell(std::string_view text)
{
    constexpr std::size_t kShownBytes = 40;
    // The limit is on the cell's own bytes, before escaping: 40 control bytes can grow to 160
    // characters, and no escape is cut in half.
    const bool cut = text.size() > kShownBytes;
    if (cut)
        text = text.substr(0, kShownBytes);
    std::string bytes;
    for (const char c : text) {
        // Where plain char is signed, Cyrillic bytes are negative and would pass for control bytes
        // without this cast.
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x20) {
            bytes.push_back(c);
            continue;
        }
        switch (c) {
        case '\t': bytes += "\\t"; break;
        case '\r': bytes += "\\r"; break;
        case '\n': bytes += "\\n"; break;
        case '\0': bytes += "\\0"; break;
        default: {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02X", byte);
            bytes += hex;
        }
        }
    }
    std::string quoted = "«" + cp1251ToUtf8(bytes);
    if (cut)
        quoted += "…";
    return quoted + "»";
}

}  // namespace vt
