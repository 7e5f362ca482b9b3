/*
 * Converts text one character at a time, with no state between calls. Towards UTF-8 each byte has
 * a character, so the conversion cannot fail; on the way back the first malformed sequence or
 * unknown character gives up the whole text. Bytes below 0x80 keep their value, those from 0xC0
 * differ from their character by a fixed offset, and those between go through kUpperHalf, indexed
 * in one direction and searched in the other, so both directions agree.
 */
#include "table/cp1251_text.h"

#include <array>

namespace vt {

namespace {

// The characters of the bytes 0x80..0xBF; 0xC0..0xFF are А..я in order.
constexpr std::array<char16_t, 64> kUpperHalf = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021,  // 0x80
    0x20AC, 0x2030, 0x0409, 0x2039, 0x040A, 0x040C, 0x040B, 0x040F,  // 0x88
    0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 0x90
    0x0098, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F,  // 0x98
    0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6, 0x00A7,  // 0xA0
    0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407,  // 0xA8
    0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6, 0x00B7,  // 0xB0
    0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457,  // 0xB8
};

// Decodes one character of UTF-8 at `pos`, moving past it; nullopt for a
// malformed, overlong or surrogate sequence.
std::optional<char32_t> nextUtf8(std::string_view text, std::size_t& pos)
{
    // The caller must keep pos below the text's size. On failure pos stays where it was.
    const auto lead = static_cast<unsigned char>(text[pos]);
    int extra = 0;
    char32_t ch = 0;
    // The smallest character that needs this many bytes; anything less is overlong. 0xC0 0x80
    // would decode to 0, which is below 0x80.
    char32_t least = 0;
    if (lead < 0x80) {
        ++pos;
        return lead;
    } else if ((lead & 0xE0) == 0xC0) {
        extra = 1, ch = lead & 0x1F, least = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        extra = 2, ch = lead & 0x0F, least = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        extra = 3, ch = lead & 0x07, least = 0x10000;
    } else {
        // A continuation byte (0x80 to 0xBF) or one from 0xF8 up cannot begin a character.
        return std::nullopt;
    }
    // The remaining bytes include the lead, so extra + 1 are needed: with 2 left, a three-byte
    // sequence (extra = 2) is cut short.
    if (text.size() - pos <= static_cast<std::size_t>(extra))
        return std::nullopt;
    for (int i = 1; i <= extra; ++i) {
        const auto next = static_cast<unsigned char>(text[pos + i]);
        if ((next & 0xC0) != 0x80)
            return std::nullopt;
        // 0xD0 0x96 starts with 0x10 from the lead; shifted by six and joined with 0x16 it gives
        // 0x416, which cp1251Byte turns into 0xC6.
        ch = (ch << 6) | (next & 0x3F);
    }
    // A four-byte sequence has room for values up to 0x1FFFFF, so the upper end of Unicode needs
    // its own test.
    if (ch < least || ch > 0x10FFFF || (ch >= 0xD800 && ch <= 0xDFFF))
        return std::nullopt;
    pos += static_cast<std::size_t>(extra) + 1;
    return ch;
}

}  // namespace

char16_t cp1251Char(unsigned char byte)
{
    if (byte < 0x80)
        return byte;
    if (byte >= 0xC0)
        return static_cast<char16_t>(0x0410 + (byte - 0xC0));
    return kUpperHalf[byte - 0x80];
}

std::optional<unsigned char> cp1251Byte(char32_t ch)
{
    if (ch < 0x80)
        return static_cast<unsigned char>(ch);
    if (ch >= 0x0410 && ch <= 0x044F)
        return static_cast<unsigned char>(0xC0 + (ch - 0x0410));
    // The position in the table is the byte less 0x80: U+20AC stands at index 8 and gives 0x88.
    for (std::size_t i = 0; i < kUpperHalf.size(); ++i) {
        if (kUpperHalf[i] == ch)
            return static_cast<unsigned char>(0x80 + i);
    }
    return std::nullopt;
}

// Expects a Unicode character that is no surrogate, as it does not check. It picks the shortest
// form, the only one nextUtf8 accepts.
void appendUtf8(char32_t ch, std::string& out)
{
    if (ch < 0x80) {
        out.push_back(static_cast<char>(ch));
    } else if (ch < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (ch >> 6)));
        out.push_back(static_cast<char>(0x80 | (ch & 0x3F)));
    } else if (ch < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (ch >> 12)));
        out.push_back(static_cast<char>(0x80 | ((ch >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (ch & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (ch >> 18)));
        out.push_back(static_cast<char>(0x80 | ((ch >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((ch >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (ch & 0x3F)));
    }
}

std::string cp1251ToUtf8(std::string_view bytes)
{
    std::string out;
    // Enough for Cyrillic letters at two bytes each; signs such as U+20AC take three, and the
    // string then grows as needed.
    out.reserve(bytes.size() * 2);
    for (const char c : bytes)
        appendUtf8(cp1251Char(static_cast<unsigned char>(c)), out);
    return out;
}

std::optional<std::string> utf8ToCp1251(std::string_view utf8)
{
    std::string out;
    out.reserve(utf8.size());
    // nextUtf8 moves pos past each character, so the loop has no step of its own.
    for (std::size_t pos = 0; pos < utf8.size();) {
        const std::optional<char32_t> ch = nextUtf8(utf8, pos);
        if (!ch)
            return std::nullopt;
        const std::optional<unsigned char> byte = cp1251Byte(*ch);
        if (!byte)
            return std::nullopt;
        out.push_back(static_cast<char>(*byte));
    }
    return out;
}

}  // namespace vt
