/*
 * Parses in one pass from left to right with a shared index: spaces, a sign, a hexadecimal prefix,
 * then digits up to the end of the text. The two number forms part after the prefix, because
 * hexadecimal is bounded by its count of digits and taken as a bit pattern, while decimal is
 * bounded by its value. Failures throw with the whole text as it was given.
 */
#include "ui/windows/str_to_int.h"

#include <cstdint>
#include <limits>

#include "table/errors.h"

namespace vt::ui {

namespace {

[[noreturn]] void fail(const QString& text)
{
    throw Error("'" + text.toStdString() + "' is not a valid integer value");
}

int hexDigit(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= '0' && u <= '9')
        return u - '0';
    if (u >= 'a' && u <= 'f')
        return u - 'a' + 10;
    if (u >= 'A' && u <= 'F')
        return u - 'A' + 10;
    return -1;
}

}  // namespace

int StrToInt(const QString& text)
{
    const qsizetype n = text.size();
    qsizetype i = 0;
    while (i < n && text.at(i) == u' ')
        ++i;

    bool negative = false;
    if (i < n && (text.at(i) == u'+' || text.at(i) == u'-')) {
        negative = text.at(i) == u'-';
        ++i;
    }

    bool hex = false;
    if (i < n && (text.at(i) == u'$' || text.at(i) == u'x' || text.at(i) == u'X')) {
        hex = true;
        i += 1;
    } else if (i + 1 < n && text.at(i) == u'0' && (text.at(i + 1) == u'x' || text.at(i + 1) == u'X')) {
        hex = true;
        i += 2;
    }

    const qsizetype digits = n - i;
    // Refuses empty text, spaces alone, a lone sign and a bare prefix such as "0x", so both loops
    // below have at least one digit.
    if (digits == 0)
        fail(text);

    if (hex) {
        // Eight digits fill the 32 bits exactly, so the shift below loses none. Leading zeros
        // count too: nine digits are refused even for a small number.
        if (digits > 8)
            fail(text);
        std::uint32_t pattern = 0;
        for (; i < n; ++i) {
            const int d = hexDigit(text.at(i));
            if (d < 0)
                fail(text);
            pattern = pattern << 4 | static_cast<std::uint32_t>(d);
        }
        // Eight digits from 8 on are a negative number; a '-' negates the
        // pattern in 32 bits, so -$80000000 stays the lowest value.
        if (negative)
            pattern = 0u - pattern;
        return static_cast<std::int32_t>(pattern);
    }

    // One above the highest int, so that 2147483648 gets through the loop; it is accepted only
    // when negated to -2147483648.
    constexpr std::int64_t kLimit = std::int64_t{std::numeric_limits<std::int32_t>::max()} + 1;
    std::int64_t value = 0;
    for (; i < n; ++i) {
        const char16_t u = text.at(i).unicode();
        if (u < '0' || u > '9')
            fail(text);
        value = value * 10 + (u - '0');
        // Tested after each digit, so the 64-bit value cannot overflow however long the text is.
        if (value > kLimit)
            fail(text);
    }
    if (negative)
        value = -value;
    if (value > std::numeric_limits<std::int32_t>::max())
        fail(text);
    return static_cast<int>(value);
}

}  // namespace vt::ui
