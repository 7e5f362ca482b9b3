/*
 * Builds the engine's tables in one pass over the 256 byte values, asking a callback what each
 * byte is. The callback for Windows-1251 derives letters and their case from the two case maps and
 * the other classes from byte ranges, and the finished tables are built once and shared.
 */
#include "table/regex_tables.h"

#include "table/cp1251_case.h"

namespace vt {

namespace {

// Offsets of the class bitmaps within their block, and the bits of the
// byte-type map, as the engine reads them.
enum ClassBitmap : std::size_t {
    kSpaceBits = 0,
    kXdigitBits = 32,
    kDigitBits = 64,
    kUpperBits = 96,
    kLowerBits = 128,
    kWordBits = 160,
    kGraphBits = 192,
    kPrintBits = 224,
    kPunctBits = 256,
    kCntrlBits = 288,
};
enum ByteType : unsigned char {
    kSpaceType = 0x01,
    kLetterType = 0x02,
    kLowerLetterType = 0x04,
    kDigitType = 0x08,
    kWordType = 0x10,
};

constexpr std::size_t kLowerMap = 0;
constexpr std::size_t kFlipMap = 256;
constexpr std::size_t kClassBitmaps = 512;
constexpr std::size_t kTypeMap = kClassBitmaps + 10 * 32;

// A letter is a byte that at least one case map changes; a byte that both maps leave alone does
// not count as one.
bool isLetter(unsigned char byte)
{
    return kCp1251Lower[byte] != byte || kCp1251Upper[byte] != byte;
}

}  // namespace

RegexTables makeRegexTables(ByteKind (*kindOf)(unsigned char byte))
{
    // Zeroed at the start, because the bitmaps are only ever added to, bit by bit.
    RegexTables tables{};
    for (int i = 0; i < 256; ++i) {
        const auto byte = static_cast<unsigned char>(i);
        const ByteKind kind = kindOf(byte);
        tables[kLowerMap + i] = kind.toLower;
        // A byte without case keeps itself here as long as its toLower is the byte itself.
        tables[kFlipMap + i] = kind.lower ? kind.toUpper : kind.toLower;
        const auto set = [&](std::size_t bitmap, bool on) {
            // One bit a byte value, lowest bit first: 'A' is 65, so it sets bit 1 of the bitmap's
            // byte 8.
            if (on)
                tables[kClassBitmaps + bitmap + i / 8] |= static_cast<unsigned char>(1u << (i & 7));
        };
        const bool word = kind.alpha || kind.digit || byte == '_';
        set(kDigitBits, kind.digit);
        set(kUpperBits, kind.upper);
        set(kLowerBits, kind.lower);
        set(kWordBits, word);
        set(kSpaceBits, kind.space);
        set(kXdigitBits, kind.xdigit);
        set(kGraphBits, kind.graph);
        set(kPrintBits, kind.print);
        set(kPunctBits, kind.punct);
        set(kCntrlBits, kind.cntrl);
        unsigned char type = 0;
        type |= kind.space ? kSpaceType : 0;
        type |= kind.alpha ? kLetterType : 0;
        type |= kind.lower ? kLowerLetterType : 0;
        type |= kind.digit ? kDigitType : 0;
        type |= word ? kWordType : 0;
        tables[kTypeMap + i] = type;
    }
    return tables;
}

ByteKind cp1251ByteKind(unsigned char byte)
{
    ByteKind kind;
    kind.toLower = kCp1251Lower[byte];
    kind.toUpper = kCp1251Upper[byte];
    kind.alpha = isLetter(byte);
    // Lower is settled before upper, which is every letter that is not lower, so no letter is both
    // or neither.
    kind.lower = kind.alpha && kind.toLower == byte;
    kind.upper = kind.alpha && !kind.lower;
    kind.digit = byte >= '0' && byte <= '9';
    kind.xdigit = kind.digit || (byte >= 'a' && byte <= 'f') || (byte >= 'A' && byte <= 'F');
    // The no-break space (0xA0) is a space, as Windows' own Cyrillic locale has it.
    kind.space = (byte >= '\t' && byte <= '\r') || byte == ' ' || byte == 0xA0;
    kind.cntrl = byte < 0x20 || byte == 0x7F;
    // 0x98 is the code page's one unassigned byte.
    kind.print = !kind.cntrl && byte != 0x98;
    kind.graph = kind.print && !kind.space;
    kind.punct = kind.graph && !kind.alpha && !kind.digit;
    return kind;
}

const RegexTables& cp1251RegexTables()
{
    // Built on the first call, which the language guards against concurrent callers; the reference
    // stays good until the program ends.
    static const RegexTables tables = makeRegexTables(cp1251ByteKind);
    return tables;
}

}  // namespace vt
