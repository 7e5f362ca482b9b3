/*
 * Checks regular expressions on table cells from the bottom up: the character tables given to
 * PCRE2, matching and replacing within one cell, the wording and place of errors, and searches
 * over a whole table. CellMatcher compiles the expression, CellReplacer checks the replacement
 * against it, and replaceInCell applies both. The search tests compare the grid scan and the raw
 * text scan with a plain loop over the cells, so a shortcut in either that skips a match shows up.
 * Cells and patterns are single-byte Windows-1251, one byte to a character.
 */
#include "table/cell_regex.h"

// Has to come before the header: it makes the unsuffixed PCRE2 names stand for the 8-bit library,
// and without it the header refuses to compile.
#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include <gtest/gtest.h>

#include <cctype>
#include <clocale>
#include <cstring>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "table/cell_matcher.h"
#include "table/cell_search.h"
#include "table/cell_table.h"
#include "table/regex_tables.h"
#include "table/table_reader.h"
#include "table/table_text_search.h"

namespace vt {
namespace {

// Takes an unsigned char because the ctype functions are undefined for negative values other than
// EOF, which a plain char above 0x7F can be. They return some nonzero number for yes, hence the
// comparisons with 0. The answers follow the current locale, so the caller sets it first.
ByteKind cLocaleKind(unsigned char byte)
{
    ByteKind kind;
    kind.upper = std::isupper(byte) != 0;
    kind.lower = std::islower(byte) != 0;
    kind.alpha = std::isalpha(byte) != 0;
    kind.digit = std::isdigit(byte) != 0;
    kind.xdigit = std::isxdigit(byte) != 0;
    kind.space = std::isspace(byte) != 0;
    kind.punct = std::ispunct(byte) != 0;
    kind.graph = std::isgraph(byte) != 0;
    kind.print = std::isprint(byte) != 0;
    kind.cntrl = std::iscntrl(byte) != 0;
    kind.toLower = static_cast<unsigned char>(std::tolower(byte));
    kind.toUpper = static_cast<unsigned char>(std::toupper(byte));
    return kind;
}

// Our tables are laid out as the engine's own: made from the C locale, they
// are byte for byte what the linked library makes from it.
TEST(RegexTables, LaidOutAsTheEnginesOwn)
{
    // Both sides read the process locale, the engine inside pcre2_maketables and our tables
    // through cLocaleKind, so it is fixed before either is built.
    ASSERT_NE(std::setlocale(LC_CTYPE, "C"), nullptr);
    const unsigned char* engines = pcre2_maketables(nullptr);
    ASSERT_NE(engines, nullptr);
    const RegexTables ours = makeRegexTables(cLocaleKind);
    // A plain expectation, so that a mismatch still goes on to free the engine's tables. They
    // belong to the caller and are released with the same null context they were made with.
    EXPECT_EQ(std::memcmp(ours.data(), engines, ours.size()), 0);
    pcre2_maketables_free(nullptr, engines);
}

struct RegexCase {
    const char* name;
    std::string cell;
    std::string pattern;
    SearchOptions options;
    std::string replacement;
    // Holds the whole cell after replacement, not just the replaced part. A cell that does not
    // match is told apart from one whose result is empty text.
    std::optional<std::string> result;  // none: the cell does not match
};

// GoogleTest finds this by the argument's type, so it has to stay in the type's namespace; without
// it a failing case is printed as raw bytes.
void PrintTo(const RegexCase& c, std::ostream* os) { *os << c.name; }

// The flags are, in order, match case, whole cell and regular expression. The third is set in all
// three constants, and kWhole still ignores case.
constexpr SearchOptions kAnyCase{false, false, true};
constexpr SearchOptions kCase{true, false, true};
constexpr SearchOptions kWhole{false, true, true};

// Cells and patterns are Windows-1251: \xca\xd0\xc5\xc9 is КРЕЙ, \xea\xf0\xe5\xe9 крей.
const RegexCase kRegexCases[] = {
    {"characterClass", "laser_2", "laser_[0-3]", kAnyCase, "L", "L"},
    {"classOutsideRange", "laser_7", "laser_[0-3]", kAnyCase, "L", std::nullopt},
    {"caretIsCellStart", "ab;ab", "^ab", kAnyCase, "X", "X;ab"},
    {"caretNotAfterSeparatorInCell", "xab", "^ab", kAnyCase, "X", std::nullopt},
    {"dollarIsCellEnd", "abab", "ab$", kAnyCase, "X", "abX"},
    {"dollarNotBeforeFinalLineFeed", "ab\n", "ab$", kAnyCase, "X", std::nullopt},
    {"anchorsWholeCell", "SS_SH_1", "^SS_(\\w+)_(\\d+)$", kAnyCase, "$2-$1", "1-SH"},
    {"groupsSwapped", "2-3", "(\\d)-(\\d)", kAnyCase, "$2-$1", "3-2"},
    {"groupZeroIsTheMatch", "id7", "\\d", kAnyCase, "<$0>", "id<7>"},
    {"dollarDollarIsDollar", "price", "price", kAnyCase, "$$1", "$1"},
    {"unsetGroupIsEmpty", "ac", "a(b)?c", kAnyCase, "[$1]", "[]"},
    {"digitAfterGroupIsText", "ab", "(a)b", kAnyCase, "$10", "a0"},
    {"everyMatchReplaced", "a1b22c333", "\\d+", kAnyCase, "#", "a#b#c#"},
    {"cyrillicCaseFolded", "\xca\xd0\xc5\xc9\xd1\xc5\xd0", "\xea\xf0\xe5\xe9", kAnyCase, "X", "X\xd1\xc5\xd0"},
    {"cyrillicCaseKept", "\xca\xd0\xc5\xc9", "\xea\xf0\xe5\xe9", kCase, "X", std::nullopt},
    {"yoFoldedNotYe", "\xa8\xeb\xea\xe0", "^\xb8", kAnyCase, "E", "E\xeb\xea\xe0"},
    {"yoIsNotYe", "\xe5\xeb", "\xb8", kAnyCase, "E", std::nullopt},
    {"cyrillicIsWord", "\xea\xee\xf0 \xe0\xe1", "\\w+", kAnyCase, "w", "w w"},
    {"cyrillicClassRangeFolded", "\xdf", "^[\xe0-\xff]$", kAnyCase, "-", "-"},
    {"posixAlphaHasCyrillic", "\xb8\xc0", "^[[:alpha:]]+$", kCase, "A", "A"},
    {"noBreakSpaceIsSpace", "a\xa0" "b", "\\s", kAnyCase, "_", "a_b"},
    {"wholeCellOption", "ab", "a|ab", kWhole, "X", "X"},
    {"wholeCellOptionRefusesPart", "abc", "ab", kWhole, "X", std::nullopt},
    {"inlineCaseOff", "ABC", "(?i)b", kCase, "x", "AxC"},
    {"emptyCellMatchesEmptyPattern", "", "^$", kAnyCase, "0", "0"},
    {"emptyMatchesBetweenBytes", "abc", "x*", kAnyCase, "-", "-a-b-c-"},
    {"emptyMatchAfterNonEmpty", "aa", "a*", kAnyCase, "-", "--"},
    {"lookaheadKeepsRest", "100kg", "\\d+(?=kg)", kAnyCase, "5", "5kg"},
    {"nothingMatches", "abc", "z", kAnyCase, "y", std::nullopt},
};

class RegexInCell : public testing::TestWithParam<RegexCase> {};

TEST_P(RegexInCell, MatchesAndReplacesWithinTheCell)
{
    const RegexCase& c = GetParam();
    const CellMatcher matcher(c.pattern, c.options);
    EXPECT_EQ(matcher.matchesCell(c.cell), c.result.has_value());
    // Matching and replacing must agree: a cell that does not match gives nullopt, not its old
    // text. A replacement goes on past an empty match: x* on "abc" matches at 4 places and gives
    // "-a-b-c-". On "aa", a* first takes both letters and then matches empty at the end, giving
    // "--". In "$10" only one digit names the group, so "(a)b" yields group 1 followed by a 0.
    EXPECT_EQ(replaceInCell(c.cell, matcher, c.replacement), c.result);
}

// The name field becomes part of the test's name, so it must be unique in the list and hold only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, RegexInCell, testing::ValuesIn(kRegexCases),
                         [](const auto& info) { return std::string(info.param.name); });

struct BadCase {
    const char* name;
    std::string pattern;
    std::string replacement;
    std::string reason;  // a part of it
    // Positions count from 1, so the stray parenthesis in "ab)c" is at 3; a fault noticed only
    // when the text runs out is placed at the end instead.
    std::string place;
    bool inReplacement;
};

void PrintTo(const BadCase& c, std::ostream* os) { *os << c.name; }

// The first nine fail in the expression and have an empty replacement; the last three have a valid
// expression and fail in the replacement, so each case has one fault. The duplicate group name
// expects English because the engine's own message is passed on for it.
const BadCase kBadCases[] = {
    {"unclosedGroup", "laser_(0", "", "не закрыта скобка «(»", "в конце выражения", false},
    {"unclosedClass", "laser_[0-3", "", "не закрыта скобка «[»", "в конце выражения", false},
    {"strayClosingParenthesis", "ab)c", "", "лишняя скобка «)»", "знак 3", false},
    {"nothingToRepeat", "*a", "", "повторять нечего", "знак 1", false},
    {"rangeOutOfOrder", "[z-a]", "", "первый знак стоит после второго", "знак 4", false},
    {"backslashAtEnd", "a\\", "", "«\\» в конце", "в конце выражения", false},
    {"utfRefused", "(*UTF)a", "", "(*UTF)", "знак 7", false},
    {"lookbehindOfVaryingLength", "(?<=a+)b", "", "постоянной длины", "знак 1", false},
    {"rareFaultInEnginesWords", "(?<n>a)(?<n>b)", "", "same name", "знак 13", false},
    {"dollarAtEnd", "(a)", "x$", "после «$» нужна цифра", "знак 2", true},
    {"dollarBeforeLetter", "(a)", "$a", "после «$» нужна цифра", "знак 1", true},
    {"groupTheExpressionLacks", "(a)(b)", "$3", "нет группы 3 (групп в нём: 2)", "знак 1", true},
};

class BadRegex : public testing::TestWithParam<BadCase> {};

TEST_P(BadRegex, SaysWhatAndWhere)
{
    const BadCase& c = GetParam();
    try {
        const CellMatcher matcher(c.pattern, kAnyCase);
        // An expression fault is thrown one line earlier, so this is reached only with a valid
        // one. The replacer needs the matcher to know how many groups exist: "$3" is refused for
        // "(a)(b)", which has 2.
        CellReplacer(matcher, c.replacement);
        FAIL() << "no error";
    } catch (const RegexError& error) {
        EXPECT_NE(error.reason().find(c.reason), std::string::npos) << error.reason();
        EXPECT_EQ(error.place(), c.place);
        EXPECT_EQ(error.inReplacement(), c.inReplacement);
        EXPECT_NE(std::string(error.what()).find(c.place), std::string::npos) << error.what();
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, BadRegex, testing::ValuesIn(kBadCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(CellRegex, TooMuchWorkOnACellIsAnErrorNotAMiss)
{
    // The run of letters can be split into ones and twos in a number of ways that grows like the
    // Fibonacci numbers, 8 for five letters, and the final b makes every split fail. The engine
    // gives up at a limit, and returning false then would claim a miss that was never established.
    const CellMatcher matcher("^(a|aa)+$", kAnyCase);
    EXPECT_THROW(matcher.matchesCell(std::string(5000, 'a') + "b"), Error);
}

TEST(CellRegex, ACopyMatchesOnItsOwn)
{
    const CellMatcher original("(\\d+)", kAnyCase);
    // The original is used before and after the copy, so state shared between them and spoilt by
    // one match would show in the other. Offsets count from 0: the digits of "ab12" start at 2.
    const CellMatcher copy = original;
    EXPECT_EQ(original.matchStart("ab12"), 2u);
    EXPECT_EQ(copy.matchStart("x1"), 1u);
    EXPECT_EQ(replaceInCell("ab12", original, "<$1>"), "ab<12>");
}

// Rows from lines, as a load gives them.
std::vector<std::pair<CellPos, std::string>> matchingCells(const CellTable& table, const CellMatcher& matcher)
{
    std::vector<std::pair<CellPos, std::string>> cells;
    // Returning true asks for the next match. The text arrives as a view, so it is copied into a
    // string before being kept.
    forEachMatchingCell(table, matcher, [&](CellPos pos, std::string_view text) {
        cells.emplace_back(pos, std::string(text));
        return true;
    });
    return cells;
}

// Every cell against the expression one by one: what the fast scan for a
// byte every match holds must agree with, in the grid and in a file's text.
TEST(RegexSearch, AgreesWithTryingEveryCellOnRandomTables)
{
    // Separators and line breaks are among the pieces, so the cells and rows are random too. The
    // bounds of the distribution below match these 10 entries and must change with them.
    const char* pieces[] = {"", "q", "Q", "q1", "ab", "\xe0", "\xc0\xb8", "7", ";", "\r\n"};
    // None of these matches empty text. The loop over the grid also visits cells past a short
    // line's last field, which the file's text does not have, so such a pattern would make the two
    // disagree. The pattern \xa8 is the capital of \xb8, the only form in the pieces, so a scan
    // for the literal byte alone would miss it when case is ignored.
    const char* patterns[] = {"^q(\\d)", "\\d$", "b", "[\xe0\xb8]", "^(a|q)", "\xa8", "q|7", "^.$"};
    // The fixed seed makes a failing table come up again on the next run with the same standard
    // library.
    std::mt19937 random(11);
    std::uniform_int_distribution<int> piece(0, 9);
    for (int round = 0; round < 300; ++round) {
        std::string text;
        for (int i = 0; i < 16; ++i)
            text += pieces[piece(random)];
        CellTable table;
        LoadTableCR(table, text);
        for (const char* pattern : patterns) {
            for (SearchOptions options : {kAnyCase, kCase, kWhole}) {
                const CellMatcher matcher(pattern, options);
                std::vector<std::pair<CellPos, std::string>> expected;
                // Starts after the fixed rows and calls the compiled expression directly, going
                // round the scan under test. Rows run outside columns because the lists are
                // compared in order too.
                for (int row = table.FixedRows(); row < table.RowCount(); ++row)
                    for (int col = 0; col < table.ColCount(); ++col)
                        if (matcher.regex()->matches(table.Cells(col, row)))
                            expected.emplace_back(CellPos{col, row}, std::string(table.Cells(col, row)));
                ASSERT_EQ(matchingCells(table, matcher), expected)
                    << testing::PrintToString(text) << " pattern " << pattern;

                std::vector<std::pair<CellPos, std::string>> scanned;
                TextScanHooks hooks;
                hooks.onCell = [&](const TextCellMatch& m) {
                    scanned.emplace_back(CellPos{m.col, m.row}, std::string(m.text));
                    return true;
                };
                // Reads the same text without building a table, so it has to split fields and
                // number rows exactly as the load did.
                scanTableText(text, matcher, hooks);
                ASSERT_EQ(scanned, expected) << testing::PrintToString(text) << " pattern " << pattern;
            }
        }
    }
}

// In a file, an expression that matches empty text finds the empty fields
// its lines have, and none past a line's last field.
TEST(RegexSearch, EmptyFieldsOfAFileAreCells)
{
    std::vector<std::pair<CellPos, std::string>> scanned;
    TextScanHooks hooks;
    hooks.onCell = [&](const TextCellMatch& m) {
        scanned.emplace_back(CellPos{m.col, m.row}, std::string(m.text));
        return true;
    };
    scanTableText("a;;b;\r\n\r\n;x\r\n", CellMatcher("^$", kAnyCase), hooks);
    const std::vector<std::pair<CellPos, std::string>> expected = {{{1, 1}, ""}, {{0, 3}, ""}};
    EXPECT_EQ(scanned, expected);
}

TEST(RegexSearch, ReplaceAllChangesOnlyTheCellsWhoseTextChanges)
{
    CellTable table;
    LoadTableCR(table, "q1;x;Q2;\r\nq;q3;3\r\n");
    std::vector<std::tuple<int, int, std::string>> changes;
    // The callback gets the changed cells of one row at a time. Q2 matches since case is ignored
    // and becomes 2q; the lone q has no digit and the lone 3 no letter, so neither is reported.
    replaceAllByRow(table, CellMatcher("^q(\\d)$", kAnyCase), "$1q",
                    [&](int row, const std::vector<PackedCells::Update>& cells) {
                        for (const PackedCells::Update& cell : cells)
                            changes.emplace_back(row, cell.col, std::string(*cell.text));
                    });
    const std::vector<std::tuple<int, int, std::string>> expected = {
        {1, 0, "1q"}, {1, 2, "2q"}, {2, 1, "3q"}};
    EXPECT_EQ(changes, expected);
    EXPECT_EQ(table.Cells(0, 1), "q1");  // the table itself is left to the writer
}

}  // namespace
}  // namespace vt
