/*
 * Tests finding and replacing text in the cells of a table. Single cells are put to CellMatcher
 * and replaceInCell through case lists, while findCell runs over one small grid and over random
 * tables, where walk gives the expected answer by a plain search cell by cell. Plans to replace
 * all are gathered by planReplaceAll into a CellWrites, which listOf turns into a list that can be
 * compared. The upper and lower case tables behind the matching are held against the system's
 * converter and case mapping, except on Windows. Positions are written column first, then row, and
 * data rows start at 1 below the header.
 */
#include "table/cell_search.h"

// The case table is checked against glibc's converter and case mapping,
// which MinGW does not have; the table is the same data on every system.
#ifndef _WIN32
#include <iconv.h>
#include <locale.h>
#include <wctype.h>
#endif

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "table/cell_change.h"
#include "table/cell_table.h"
#include "table/cell_writes.h"
#include "table/cp1251_case.h"
#include "table/errors.h"
#include "table/table_reader.h"

namespace vt {
namespace {

// Every cell that replacing all would change, in order, with its new text.
CellWrites planReplaceAll(const CellTable& table, const CellMatcher& matcher, std::string_view replacement)
{
    // Gathers what replaceAllByRow hands out row by row. The text of an update is optional and is
    // read here without a check, so each update told by a replacement must carry its new text.
    CellWrites changes;
    replaceAllByRow(table, matcher, replacement, [&](int row, const std::vector<PackedCells::Update>& cells) {
        for (const PackedCells::Update& cell : cells)
            changes.add(cell.col, row, *cell.text);
    });
    return changes;
}

#ifndef _WIN32
// The character of a Windows-1251 byte as the system's converter knows it;
// none for the one byte the code page leaves undefined.
std::optional<wchar_t> decodeCp1251Byte(unsigned char byte)
{
    // iconv_open reports failure as -1 cast to iconv_t, not as null. A failed open gives no
    // character for any byte, which the caller notices at the byte 0xC0.
    iconv_t cd = iconv_open("WCHAR_T", "CP1251");
    if (cd == reinterpret_cast<iconv_t>(-1))
        return std::nullopt;
    char in[1] = {static_cast<char>(byte)};
    // The converter counts bytes, not characters, so the room left is sizeof out. It also moves
    // the pointers it is given, which is why inPtr and outPtr are separate from the arrays.
    wchar_t out[2] = {};
    char* inPtr = in;
    char* outPtr = reinterpret_cast<char*>(out);
    std::size_t inLeft = 1, outLeft = sizeof out;
    // A byte without a character makes iconv return -1 cast to size_t. The result is kept in ok so
    // that the descriptor is closed on both outcomes before returning.
    const bool ok = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft) != static_cast<std::size_t>(-1);
    iconv_close(cd);
    return ok ? std::optional<wchar_t>(out[0]) : std::nullopt;
}

// Works out the expected other case of each of the 256 bytes by going to the wide character,
// changing its case and looking for a byte that stands for the result. Both tables are then
// compared entry by entry, so a letter left out and a sign folded by mistake both show up.
TEST(Cp1251Case, FoldsEveryUpperCaseLetterOfTheCodePageAndNothingElse)
{
    // The case functions get this locale as an argument, so the test does not depend on the locale
    // of the process and does not change it. The plain C locale would not be enough for Cyrillic
    // letters.
    locale_t unicode = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(0));
    ASSERT_NE(unicode, static_cast<locale_t>(0)) << "the C.UTF-8 locale is needed";
    std::vector<std::optional<wchar_t>> chars;
    for (int b = 0; b < 256; ++b)
        chars.push_back(decodeCp1251Byte(static_cast<unsigned char>(b)));
    // Stops here if the converter could not be opened. Going on without characters would expect
    // each byte to map to itself and report every letter pair as an error in the tables.
    ASSERT_EQ(chars[0xC0], std::optional<wchar_t>(L'\x0410'));  // the converter knows the code page

    int letterPairs = 0;
    for (int b = 0; b < 256; ++b) {
        SCOPED_TRACE(testing::Message() << "byte 0x" << std::hex << b);
        // The other case where the code page has it; µ, whose upper case is
        // Greek, has none.
        int expectedLower = b;
        // Both expectations start as the byte itself, which is right for digits, signs, the
        // undefined byte and letters whose other case is outside the code page.
        int expectedUpper = b;
        if (chars[b]) {
            const auto lower = static_cast<wchar_t>(towlower_l(static_cast<wint_t>(*chars[b]), unicode));
            const auto upper = static_cast<wchar_t>(towupper_l(static_cast<wint_t>(*chars[b]), unicode));
            // For Ё, byte 0xA8, the lower case is ё, found at 0xB8, so expectedLower becomes 0xB8.
            // Its upper case is itself, so expectedUpper stays 0xA8.
            for (int other = 0; other < 256; ++other) {
                if (lower != *chars[b] && chars[other] == lower)
                    expectedLower = other;
                if (upper != *chars[b] && chars[other] == upper)
                    expectedUpper = other;
            }
        }
        EXPECT_EQ(kCp1251Lower[b], expectedLower);
        EXPECT_EQ(kCp1251Upper[b], expectedUpper);
        // Only the upper case byte of a pair has a different lower case, so each pair is counted
        // once. The total of 73 checks the expectations themselves: a locale that changes no case
        // would give 0.
        letterPairs += expectedLower != b ? 1 : 0;
    }
    EXPECT_EQ(letterPairs, 26 + 32 + 15);  // ASCII, А-Я, Ё and the other Cyrillic letters
    freelocale(unicode);
}
#endif

// The cell and the query are std::string because some cases hold NUL bytes, which need an explicit
// length.
struct MatchCase {
    const char* name;
    std::string cell;
    std::string query;
    SearchOptions options;
    bool matches;
};

// GoogleTest finds this by argument lookup and prints the case name on failure; without it the
// bytes of the struct would be shown.
void PrintTo(const MatchCase& c, std::ostream* os) { *os << c.name; }

// The first flag asks for the same case, the second for a match of the whole cell.
constexpr SearchOptions kAnyCase{false, false};
constexpr SearchOptions kCase{true, false};
constexpr SearchOptions kWhole{false, true};
constexpr SearchOptions kWholeCase{true, true};

// Texts are Windows-1251 bytes, with the letters given beside them. In overlappingStart the try at
// offset 0 of "aaab" fails at its third character, and the match starts at offset 1, inside the
// part already compared. The long cells put the match at offset 100, at the very end, and then
// take away its last character. The names also become test names, so they must be unique and made
// of letters, digits or underscores.
const MatchCase kMatchCases[] = {
    {"partOfCell", "SS_SH_1", "SH", kAnyCase, true},
    {"otherCaseAscii", "ss_sh_1", "SH_1", kAnyCase, true},
    {"otherCaseRefusedWithMatchCase", "ss_sh_1", "SH", kCase, false},
    {"sameCaseWithMatchCase", "ss_SH_1", "SH", kCase, true},
    {"russianOtherCase", "\xca\xd0\xc5\xc9\xd1\xc5\xd0", "\xea\xf0\xe5\xe9", kAnyCase, true},  // КРЕЙСЕР / крей
    {"yoOtherCase", "\xa8\xcb\xca\xc0", "\xb8\xeb", kAnyCase, true},                            // ЁЛКА / ёл
    {"yoIsNotYe", "\xe5\xeb", "\xb8\xeb", kAnyCase, false},                                     // ел / ёл
    {"ukrainianIOtherCase", "\xb2", "\xb3", kAnyCase, true},                                    // І / і
    {"latinINotCyrillicI", "I", "\xb3", kAnyCase, false},                                       // I / і
    {"nonLetterNeverFolded", "\xb5", "\xcc", kAnyCase, false},                                  // µ / М
    {"queryLongerThanCell", "ab", "abc", kAnyCase, false},
    {"emptyQueryNeverMatches", "abc", "", kAnyCase, false},
    {"emptyQueryNotEvenEmptyCell", "", "", kWhole, false},
    {"wholeCellEqual", "Laser", "LASER", kWhole, true},
    {"wholeCellPartRefused", "Laser2", "laser", kWhole, false},
    {"wholeCellMatchCaseRefusesOtherCase", "Laser", "LASER", kWholeCase, false},
    {"wholeCellMatchCaseSameCase", "Laser", "Laser", kWholeCase, true},
    {"overlappingStart", "aaab", "aab", kAnyCase, true},
    {"nulBytesAreText", std::string("a\0b", 3), std::string("\0b", 2), kCase, true},
    {"longCellEndsWithQuery", std::string(100, 'x') + "Id7", "id7", kAnyCase, true},
    {"longCellWithoutQuery", std::string(100, 'x') + "Id", "id7", kAnyCase, false},
};

class CellMatch : public testing::TestWithParam<MatchCase> {};

// Each case builds its own matcher, since the options are fixed when the matcher is made and not
// when a cell is asked about.
TEST_P(CellMatch, FollowsBothOptions)
{
    const MatchCase& c = GetParam();
    EXPECT_EQ(CellMatcher(c.query, c.options).matchesCell(c.cell), c.matches);
}

INSTANTIATE_TEST_SUITE_P(Cases, CellMatch, testing::ValuesIn(kMatchCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Data rows from the given lines, as a load gives them.
void load(CellTable& table, const std::string& text)
{
    // The text holds no header: its first line becomes row 1, and row 0 gets the column numbers.
    // Fields end with ';' and lines with CR LF.
    LoadTableCR(table, text);
}

// 3 columns, data rows 1 to 4:
//   1: x    id7  y
//   2: z    ""   ID7
//   3: a    b    c
//   4: id7  q    r
const char* const kGrid = "x;id7;y;\r\nz;;ID7;\r\na;b;c;\r\nid7;q;r;\r\n";

// The start may lie in the header row or outside the table. The flag wrapped tells whether the
// search had to pass the end of the table, or its top when going back, to reach the cell.
struct FindCase {
    const char* name;
    CellPos from;
    FindDirection direction;
    std::optional<CellPos> cell;
    bool wrapped;
};

void PrintTo(const FindCase& c, std::ostream* os) { *os << c.name; }

// In search order the matches are (1, 1), (2, 2) and (0, 4). A start in the header lies before all
// data cells and one below the table lies after them, so from row 9 Previous reaches (0, 4)
// without wrapping while Next must wrap to (1, 1). In the last case column 9 counts as column 2,
// which makes the match (2, 2) the start cell itself, and the search goes on to (0, 4).
const FindCase kFindCases[] = {
    {"nextInSameRow", {0, 1}, FindDirection::Next, CellPos{1, 1}, false},
    {"nextInLaterRow", {1, 1}, FindDirection::Next, CellPos{2, 2}, false},
    {"nextSkipsRowsWithout", {2, 2}, FindDirection::Next, CellPos{0, 4}, false},
    {"nextWrapsToTop", {0, 4}, FindDirection::Next, CellPos{1, 1}, true},
    {"nextFromLastCellWraps", {2, 4}, FindDirection::Next, CellPos{1, 1}, true},
    {"previousInSameRow", {2, 1}, FindDirection::Previous, CellPos{1, 1}, false},
    {"previousInEarlierRow", {0, 4}, FindDirection::Previous, CellPos{2, 2}, false},
    {"previousWrapsToBottom", {1, 1}, FindDirection::Previous, CellPos{0, 4}, true},
    {"previousFromFirstCellWraps", {0, 1}, FindDirection::Previous, CellPos{0, 4}, true},
    {"fromHeaderRowNextStartsAtTop", {0, 0}, FindDirection::Next, CellPos{1, 1}, false},
    {"fromHeaderRowPreviousWraps", {2, 0}, FindDirection::Previous, CellPos{0, 4}, true},
    {"fromBelowTableNextWraps", {0, 9}, FindDirection::Next, CellPos{1, 1}, true},
    {"fromBelowTablePreviousStartsAtBottom", {9, 9}, FindDirection::Previous, CellPos{0, 4}, false},
    {"columnBeyondTableIsLastColumn", {9, 2}, FindDirection::Next, CellPos{0, 4}, false},
};

class FindInTable : public testing::TestWithParam<FindCase> {};

TEST_P(FindInTable, GoesRowByRowAndWrapsRound)
{
    const FindCase& c = GetParam();
    CellTable table;
    load(table, kGrid);
    // The query "Id7" is spelled like none of the cells, so each hit also depends on case being
    // ignored.
    const FindResult result = findCell(table, CellMatcher("Id7", kAnyCase), c.from, c.direction);
    EXPECT_EQ(result.cell, c.cell);
    EXPECT_EQ(result.wrapped, c.wrapped);
}

INSTANTIATE_TEST_SUITE_P(Cases, FindInTable, testing::ValuesIn(kFindCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(FindInTable, TheOnlyMatchIsFoundAgainAfterGoingRound)
{
    CellTable table;
    load(table, kGrid);
    for (FindDirection direction : {FindDirection::Next, FindDirection::Previous}) {
        // The search begins beside the start cell and looks at the start cell last. A lone match
        // under the cursor is therefore found, but as a wrapped result.
        const FindResult result = findCell(table, CellMatcher("q", kAnyCase), CellPos{1, 4}, direction);
        EXPECT_EQ(result.cell, (CellPos{1, 4}));
        EXPECT_TRUE(result.wrapped);
    }
}

TEST(FindInTable, NothingFoundWhenNoCellMatches)
{
    CellTable table;
    load(table, kGrid);
    // The grid has "id7" and "y" side by side in row 1, so "id7;y" would match if the search ran
    // over the raw line without minding the borders of cells.
    for (const char* query : {"nowhere", "", "id7;y", "0"}) {  // "0" stands only in the header row
        for (FindDirection direction : {FindDirection::Next, FindDirection::Previous}) {
            const FindResult result = findCell(table, CellMatcher(query, kAnyCase), CellPos{1, 2}, direction);
            EXPECT_FALSE(result.cell) << query;
            // A search that finds nothing has also gone all the way round, yet wrapped stays
            // false: it describes a found cell, not the path taken.
            EXPECT_FALSE(result.wrapped) << query;
        }
    }
}

TEST(FindInTable, AsksBeforeEachRowAndStopsWhereTold)
{
    CellTable table;
    load(table, kGrid);
    // Four data rows: five rows in all less the header.
    const int rows = table.RowCount() - table.FixedRows();
    for (FindDirection direction : {FindDirection::Next, FindDirection::Previous}) {
        // Told to go on, it finds what it finds without being asked.
        const FindResult found = findCell(table, CellMatcher("Id7", kAnyCase), {1, 2}, direction, [] { return true; });
        const FindResult unasked = findCell(table, CellMatcher("Id7", kAnyCase), {1, 2}, direction);
        EXPECT_EQ(found.cell, unasked.cell);
        EXPECT_EQ(found.wrapped, unasked.wrapped);
        EXPECT_FALSE(found.stopped);

        // Round the table without a match, every data row is asked for. The
        // only match, the start cell, comes last: a stop before it finds
        // nothing, not even going round.
        int asked = 0;
        const FindResult none = findCell(table, CellMatcher("nowhere", kAnyCase), {1, 2}, direction, [&asked] {
            ++asked;
            return true;
        });
        EXPECT_FALSE(none.stopped);
        // At least one question per row is required, not exactly one. The start row may be visited
        // twice, for the cells on one side of the start at first and for the rest after going
        // round.
        EXPECT_GE(asked, rows);
        for (int allowed = 0; allowed < rows; ++allowed) {
            int left = allowed;
            // Says yes as often as allowed and no from then on: with allowed = 2 the answers are
            // yes, yes, no. Every count below the number of rows must stop the search before it
            // gets back to the start cell.
            const FindResult stopped = findCell(table, CellMatcher("q", kAnyCase), {1, 4}, direction,
                                                [&left] { return left-- > 0; });
            EXPECT_FALSE(stopped.cell) << allowed;
            EXPECT_FALSE(stopped.wrapped) << allowed;
            // The flag stopped is what sets a search cut short apart from one that went through
            // the table and found nothing.
            EXPECT_TRUE(stopped.stopped) << allowed;
        }
    }
}

// The load gives two columns and three rows with the header. Widening to three columns brings the
// cell (2, 1) into view, while column 5 and row 3 stay hidden, so "hidden" must not be found
// although both cells hold it.
TEST(FindInTable, SeesOnlyTheShownCellsWithTheirEdits)
{
    CellTable table;
    load(table, "a;b;\r\nc;d;\r\n");
    table.SetCells(1, 2, "edited");
    table.SetCells(5, 1, "hidden");  // beyond ColCount
    table.SetCells(0, 3, "hidden");  // beyond RowCount
    table.SetCells(2, 1, "x;y");     // a cell typed with a ';' in it
    table.SetColCount(3);
    const CellMatcher edited("EDITED", kAnyCase);
    EXPECT_EQ(findCell(table, edited, CellPos{0, 1}, FindDirection::Next).cell, (CellPos{1, 2}));
    EXPECT_FALSE(findCell(table, CellMatcher("hidden", kAnyCase), CellPos{0, 1}, FindDirection::Next).cell);
    // The ';' inside a cell belongs to that cell; across cells it joins nothing.
    EXPECT_EQ(findCell(table, CellMatcher("x;y", kWhole), CellPos{0, 1}, FindDirection::Next).cell, (CellPos{2, 1}));
    EXPECT_EQ(findCell(table, CellMatcher(";y", kAnyCase), CellPos{0, 2}, FindDirection::Next).cell, (CellPos{2, 1}));
    // Row 1 was loaded from the line "a;b;", so "a;b" does stand in the loaded text, but as two
    // cells. In the next check "y;" would need the separator after the cell "x;y" to count as
    // text.
    EXPECT_FALSE(findCell(table, CellMatcher("a;b", kAnyCase), CellPos{0, 2}, FindDirection::Next).cell);
    EXPECT_FALSE(findCell(table, CellMatcher("y;", kAnyCase), CellPos{0, 2}, FindDirection::Next).cell);
}

// The nearest matching cell by walking cell by cell, as a person would.
FindResult walk(const CellTable& table, const CellMatcher& matcher, CellPos from, FindDirection direction)
{
    // The data cells are laid out row by row, so a position becomes one index: with 3 columns, (0,
    // 4) has the index 9. The start must be one of these cells, as it is for all callers here.
    std::vector<CellPos> cells;
    for (int row = table.FixedRows(); row < table.RowCount(); ++row)
        for (int col = 0; col < table.ColCount(); ++col)
            cells.push_back({col, row});
    const int n = static_cast<int>(cells.size());
    const int start = static_cast<int>(std::find(cells.begin(), cells.end(), from) - cells.begin());
    // Going back is done as n - 1 steps forward, which is the same modulo n and keeps the index
    // from going negative. With n = 12 and start 3, the first step gives (3 + 11) % 12 = 2.
    const int step = direction == FindDirection::Next ? 1 : n - 1;
    // Starts at 1 and runs up to n, so the start cell is tried last, when k = n leads back to it.
    // A table without data cells skips the loop and gives an empty result.
    for (int k = 1; k <= n; ++k) {
        const int i = (start + k * step) % n;
        // Going forward, an index at or before the start can only be reached past the end: from 9
        // to 1 is wrapped. Going back it is the other way round. Equality counts as wrapped
        // because it means a full round.
        if (matcher.matchesCell(table.Cells(cells[i].col, cells[i].row)))
            return {cells[i], direction == FindDirection::Next ? i <= start : i >= start};
    }
    return {};
}

// findCell from every cell, both ways, against walking cell by cell.
void expectFindAgreesWithWalking(const CellTable& table, const CellMatcher& matcher)
{
    // An ASSERT in a helper leaves only the helper. The calling tests therefore check
    // HasFatalFailure after each call, or they would run on through all the remaining rounds.
    for (int row = 1; row < table.RowCount(); ++row) {
        for (int col = 0; col < table.ColCount(); ++col) {
            for (FindDirection direction : {FindDirection::Next, FindDirection::Previous}) {
                const FindResult expected = walk(table, matcher, {col, row}, direction);
                const FindResult result = findCell(table, matcher, {col, row}, direction);
                ASSERT_EQ(result.cell, expected.cell) << "from " << col << ", " << row;
                ASSERT_EQ(result.wrapped, expected.wrapped) << "from " << col << ", " << row;
            }
        }
    }
}

TEST(FindInTable, AgreesWithWalkingCellByCellOnRandomTables)
{
    // The cells are written through SetCells, so ';' and line breaks stay inside them as text. The
    // few short pieces make matches frequent, and the fixed seed gives the same tables on every
    // run.
    const char* pieces[] = {"", "a", "A", "ab", ";", "b;a", "x", "\r\n"};
    std::mt19937 random(3);
    std::uniform_int_distribution<int> piece(0, 7);
    for (int round = 0; round < 300; ++round) {
        CellTable table;
        // One to five columns with one to four data rows. As 5 and 4 share no factor, each of the
        // 20 shapes comes up within 20 rounds.
        table.SetColCount(1 + round % 5);
        table.SetRowCount(2 + round % 4);
        for (int row = 1; row < table.RowCount(); ++row)
            for (int col = 0; col < table.ColCount(); ++col)
                table.SetCells(col, row, std::string(pieces[piece(random)]) + pieces[piece(random)]);
        for (const char* query : {"a", "ab", "b;a", "\n"}) {
            for (SearchOptions options : {kAnyCase, kCase, kWhole, kWholeCase}) {
                const CellMatcher matcher(query, options);
                expectFindAgreesWithWalking(table, matcher);
                ASSERT_FALSE(HasFatalFailure()) << "round " << round << " query " << query;
            }
        }
    }
}

// Rows read whole from the loaded file, rows written since, fields hidden
// beyond ColCount and lines shorter than it must all be searched as their cells.
TEST(FindInTable, AgreesWithWalkingCellByCellOnLoadedAndEditedTables)
{
    // Here the pieces are joined into the bytes of a file, so ';' and line breaks split fields and
    // lines, and the lines come out with different numbers of fields.
    const char* pieces[] = {"", "a", "A", "ab", ";", "x", "\r\n", "b"};
    std::mt19937 random(5);
    std::uniform_int_distribution<int> piece(0, 7);
    for (int round = 0; round < 300; ++round) {
        std::string bytes;
        for (int i = 0; i < 12; ++i)
            bytes += pieces[piece(random)];
        CellTable table;
        load(table, bytes);
        // One round in three hides the last column, if there is more than one, one in three writes
        // a cell of row 1, and one in three searches the table as loaded.
        if (round % 3 == 1)
            table.SetColCount(std::max(1, table.ColCount() - 1));
        if (round % 3 == 2)
            table.SetCells(0, 1, pieces[piece(random)]);
        for (const char* query : {"a", "ab", "b"}) {
            for (SearchOptions options : {kAnyCase, kCase, kWhole, kWholeCase}) {
                const CellMatcher matcher(query, options);
                expectFindAgreesWithWalking(table, matcher);
                ASSERT_FALSE(HasFatalFailure()) << "round " << round << " query " << query;
            }
        }
    }
}

TEST(MatchingCells, AreToldInRowThenColumnOrderOncePerCell)
{
    CellTable table;
    load(table, "aXa;b;xx;\r\nc;X;\r\n");
    std::vector<std::pair<CellPos, std::string>> cells;
    // Returning true asks for the next match. The text comes as a view, so it is copied into a
    // string before it is kept.
    forEachMatchingCell(table, CellMatcher("x", kAnyCase), [&](CellPos pos, std::string_view text) {
        cells.emplace_back(pos, std::string(text));
        return true;
    });
    // The cells "aXa" and "xx" show that each cell is told once with its full text; "xx" holds the
    // query twice.
    const std::vector<std::pair<CellPos, std::string>> expected = {
        {{0, 1}, "aXa"}, {{2, 1}, "xx"}, {{1, 2}, "X"}};
    EXPECT_EQ(cells, expected);
}

// An empty optional means that the cell does not match and there is nothing to write, which
// differs from a new text that is empty.
struct ReplaceCase {
    const char* name;
    std::string cell;
    std::string query;
    SearchOptions options;
    std::string replacement;
    std::optional<std::string> result;
};

void PrintTo(const ReplaceCase& c, std::ostream* os) { *os << c.name; }

// Matching goes on behind each match in the old text. In "aaaa" the query "aa" is taken at 0 and
// 2, giving "bb". In "1-2" the inserted "---" is not searched again, or replacing would never end.
const ReplaceCase kReplaceCases[] = {
    {"everyOccurrence", "ab_AB_ab", "ab", kAnyCase, "xy", "xy_xy_xy"},
    {"onlySameCaseWithMatchCase", "ab_AB_ab", "ab", kCase, "xy", "xy_AB_xy"},
    {"leftToRightWithoutOverlap", "aaaa", "aa", kAnyCase, "b", "bb"},
    {"longerReplacement", "1-2", "-", kAnyCase, "---", "1---2"},
    {"emptyReplacementDeletes", "SS_SH_1", "SH_", kAnyCase, "", "SS_1"},
    {"replacementKeptAsTyped", "\xea\xee\xf0\xe0\xe1\xeb\xfc", "\xca\xce\xd0", kAnyCase, "\xd1\xf3\xe4",
     "\xd1\xf3\xe4\xe0\xe1\xeb\xfc"},  // корабль, КОР -> Суд
    {"noMatchGivesNothing", "abc", "x", kAnyCase, "y", std::nullopt},
    {"wholeCellReplacesAll", "Laser", "laser", kWhole, "Beam", "Beam"},
    {"wholeCellLeavesPartMatches", "Laser2", "laser", kWhole, "Beam", std::nullopt},
    {"emptyQueryReplacesNothing", "abc", "", kAnyCase, "y", std::nullopt},
};

class ReplaceInCell : public testing::TestWithParam<ReplaceCase> {};

TEST_P(ReplaceInCell, GivesTheNewText)
{
    const ReplaceCase& c = GetParam();
    EXPECT_EQ(replaceInCell(c.cell, CellMatcher(c.query, c.options), c.replacement), c.result);
}

INSTANTIATE_TEST_SUITE_P(Cases, ReplaceInCell, testing::ValuesIn(kReplaceCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The separators of the file must not get into a cell through a replacement. The check is made by
// all three ways in, the single check, one cell and the whole table, and the query matches in each
// so that there is something to replace.
TEST(Replace, RefusesSeparatorsInTheReplacement)
{
    CellTable table;
    load(table, "ab;\r\n");
    const CellMatcher matcher("a", kAnyCase);
    for (const char* bad : {"x;y", ";", "x\r\ny", "\n", "\r"}) {
        SCOPED_TRACE(testing::PrintToString(bad));
        EXPECT_THROW(checkReplacement(bad), Error);
        EXPECT_THROW(replaceInCell("ab", matcher, bad), Error);
        EXPECT_THROW(planReplaceAll(table, matcher, bad), Error);
    }
    try {
        checkReplacement("a;b");
        // FAIL returns from the test and does not throw, so the handler below sees only the error
        // of checkReplacement.
        FAIL() << "no error";
    } catch (const Error& e) {
        EXPECT_NE(std::string(e.what()).find("«;»"), std::string::npos) << e.what();
    }
    EXPECT_NO_THROW(checkReplacement("any other \x01\xff text"));
    EXPECT_EQ(table.Cells(0, 1), "ab");
}

// The planned cells as (column, row, new text).
std::vector<CellChange> listOf(const CellWrites& writes)
{
    std::vector<CellChange> cells;
    // The third field stays empty here and in the expected lists, so the comparison rests on
    // column, row and new text. A write without text makes value() throw instead of passing as an
    // empty cell.
    writes.forEach([&](int col, int row, std::optional<std::string_view> text) {
        cells.push_back({col, row, {}, std::string(text.value())});
    });
    return cells;
}

// With the header, three rows remain in view. Row 3 still holds "ID7;id7;", whose second cell
// would change, so its absence from the plan shows that hidden rows are passed over.
TEST(Replace, AllListsEveryChangedCellWithoutChangingTheTable)
{
    CellTable table;
    load(table, "id7;x;ID7_b;\r\n;id7;\r\nID7;id7;\r\n");
    table.SetCells(2, 2, "new id7");  // an unsaved edit
    table.SetRowCount(3);             // row 3 is taken out of view
    // "ID7_b" would keep its text, so it is no change and is left out.
    const std::vector<CellChange> expected = {
        {0, 1, {}, "ID7"},
        {1, 2, {}, "ID7"},
        {2, 2, {}, "new ID7"},
    };
    EXPECT_EQ(listOf(planReplaceAll(table, CellMatcher("id7", kAnyCase), "ID7")), expected);
    EXPECT_EQ(table.Cells(0, 1), "id7");
    EXPECT_EQ(table.Cells(2, 2), "new id7");

    // With both options on, "new id7" is only a part match and "ID7_b" differs as well, so just
    // the two cells that are exactly "id7" remain.
    const std::vector<CellChange> whole = {{0, 1, {}, "Q"}, {1, 2, {}, "Q"}};
    EXPECT_EQ(listOf(planReplaceAll(table, CellMatcher("id7", kWholeCase), "Q")), whole);
    EXPECT_TRUE(planReplaceAll(table, CellMatcher("", kAnyCase), "Q").empty());
}

}  // namespace
}  // namespace vt
