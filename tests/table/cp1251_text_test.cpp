/*
 * Checks the conversion between CP1251 bytes and UTF-8 both ways: bytes come back unchanged, and
 * text with no CP1251 form or malformed UTF-8 gives no value at all.
 */
#include <gtest/gtest.h>

#include "table/cp1251_text.h"

namespace vt {
namespace {

TEST(Cp1251Text, EveryByteSurvivesTheWayThroughUtf8)
{
    std::string all;
    // The counter is an int because a byte-sized one could never reach 256.
    for (int byte = 0; byte < 256; ++byte)
        all.push_back(static_cast<char>(byte));
    EXPECT_EQ(utf8ToCp1251(cp1251ToUtf8(all)), all);
}

TEST(Cp1251Text, LettersAndSignsHaveTheirBytes)
{
    EXPECT_EQ(cp1251ToUtf8("\xCA\xEE\xF0\xE0\xE1\xEB\xFC"), "Корабль");
    EXPECT_EQ(utf8ToCp1251("ЁёЖя№€—«»"), "\xA8\xB8\xC6\xFF\xB9\x88\x97\xAB\xBB");
    // CP1251 assigns 0x98 no character; mapping it to U+0098 keeps it reversible.
    EXPECT_EQ(cp1251Char(0x98), u'\u0098');
}

TEST(Cp1251Text, TextWithoutBytesOrNotUtf8IsRefused)
{
    struct Case {
        const char* name;
        std::string utf8;
    };
    const Case cases[] = {
        {"accented Latin", "caf\xC3\xA9"},
        {"Chinese", "\xE4\xB8\xAD"},
        {"beyond U+FFFF", "\xF0\x9F\x98\x80"},
        {"cut short", "\xD0"},
        {"overlong slash", "\xC0\xAF"},
        {"stray continuation", "a\x80"},
        {"surrogate", "\xED\xA0\x80"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(utf8ToCp1251(c.utf8), std::nullopt) << c.name;
}

}  // namespace
}  // namespace vt
