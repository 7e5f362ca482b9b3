#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace vt {

// Windows-1251 text turned into Unicode and back, by the code page's own
// 256-entry table: exact, tiny, and the same on every system (Qt on Windows
// has no such codec without ICU).
//
// Every byte has a character. 0x98, the one byte the code page leaves
// undefined, stands for U+0098, so that every byte survives a round trip.

char16_t cp1251Char(unsigned char byte);

// The byte of a character; nullopt when the code page has none.
std::optional<unsigned char> cp1251Byte(char32_t ch);

std::string cp1251ToUtf8(std::string_view bytes);

// The Windows-1251 bytes of UTF-8 text; nullopt when the text is not valid
// UTF-8 or holds a character the code page has no byte for.
std::optional<std::string> utf8ToCp1251(std::string_view utf8);

// Appends the UTF-8 form of a character.
void appendUtf8(char32_t ch, std::string& out);

}  // namespace vt
