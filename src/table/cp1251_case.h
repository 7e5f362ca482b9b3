#pragma once

#include <array>

namespace vt {

// Letter case in Windows-1251 text, for searches that ignore it. The letters
// are the ASCII ones, the Russian ones with Ё, and the other Cyrillic letters
// of the code page; no other byte has a case.

struct Cp1251CasePair {
    unsigned char upper;
    unsigned char lower;
};

// The letters outside the ranges A-Z and А-Я, which have no common offset.
inline constexpr Cp1251CasePair kCp1251ScatteredLetters[] = {
    {0x80, 0x90},  // Ђ ђ
    {0x81, 0x83},  // Ѓ ѓ
    {0x8A, 0x9A},  // Љ љ
    {0x8C, 0x9C},  // Њ њ
    {0x8D, 0x9D},  // Ќ ќ
    {0x8E, 0x9E},  // Ћ ћ
    {0x8F, 0x9F},  // Џ џ
    {0xA1, 0xA2},  // Ў ў
    {0xA3, 0xBC},  // Ј ј
    {0xA5, 0xB4},  // Ґ ґ
    {0xA8, 0xB8},  // Ё ё
    {0xAA, 0xBA},  // Є є
    {0xAF, 0xBF},  // Ї ї
    {0xB2, 0xB3},  // І і
    {0xBD, 0xBE},  // Ѕ ѕ
};

namespace detail {

// upperToLower: every upper-case letter to its lower-case one; otherwise the
// reverse direction. Every other byte maps to itself.
constexpr std::array<unsigned char, 256> makeCp1251CaseMap(bool upperToLower)
{
    std::array<unsigned char, 256> map{};
    for (int b = 0; b < 256; ++b)
        map[b] = static_cast<unsigned char>(b);
    auto pair = [&](int upper, int lower) {
        if (upperToLower)
            map[upper] = static_cast<unsigned char>(lower);
        else
            map[lower] = static_cast<unsigned char>(upper);
    };
    for (int b = 'A'; b <= 'Z'; ++b)
        pair(b, b + 0x20);
    for (int b = 0xC0; b <= 0xDF; ++b)  // А-Я and а-я
        pair(b, b + 0x20);
    for (const Cp1251CasePair& p : kCp1251ScatteredLetters)
        pair(p.upper, p.lower);
    return map;
}

}  // namespace detail

// Each byte with its letter case folded to lower case.
inline constexpr std::array<unsigned char, 256> kCp1251Lower = detail::makeCp1251CaseMap(true);
// Each byte with its letter case raised to upper case.
inline constexpr std::array<unsigned char, 256> kCp1251Upper = detail::makeCp1251CaseMap(false);

inline unsigned char foldCp1251(char c)
{
    return kCp1251Lower[static_cast<unsigned char>(c)];
}

}  // namespace vt
