/*
 * Checks that searching the raw text of a table finds the same cells, at the same rows and
 * columns, as loading that text into a CellTable and searching the grid. scan() and
 * loadAndSearch() turn the two ways into lists of Hit, which are compared over hand-made cases and
 * over random texts. The last two tests leave the grid aside and look at the hooks: what a false
 * from onCell or from checkpoint does to the rest of the scan.
 */
#include "table/table_text_search.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "table/cell_search.h"
#include "table/cell_table.h"
#include "table/table_reader.h"

namespace vt {
namespace {

using Hit = std::tuple<int, int, std::string>;  // row, column, cell text

// The hook here returns true for each cell and no checkpoint is set, so the scan has to run to its
// end and its own count has to equal the number of calls.
std::vector<Hit> scan(const std::string& text, const CellMatcher& matcher)
{
    std::vector<Hit> hits;
    TextScanHooks hooks;
    hooks.onCell = [&](const TextCellMatch& m) {
        hits.emplace_back(m.row, m.col, std::string(m.text));
        return true;
    };
    const TextScanOutcome outcome = scanTableText(text, matcher, hooks);
    EXPECT_EQ(outcome.matches, hits.size());
    EXPECT_FALSE(outcome.stopped);
    return hits;
}

// What the grid shows after loading the text: the matching cells of the table.
std::vector<Hit> loadAndSearch(const std::string& text, const CellMatcher& matcher)
{
    CellTable table;
    LoadTableCR(table, text);
    std::vector<Hit> hits;
    forEachMatchingCell(table, matcher, [&](CellPos pos, std::string_view cell) {
        hits.emplace_back(pos.row, pos.col, std::string(cell));
        return true;
    });
    return hits;
}

struct TextCase {
    const char* name;
    std::string text;
    std::string query;
    SearchOptions options;
    std::vector<Hit> hits;
};

// gtest finds this by argument-dependent lookup, so it has to stay in the namespace of TextCase.
void PrintTo(const TextCase& c, std::ostream* os) { *os << c.name; }

// The fields are matchCase and wholeCell, in that order: both sets ignore case, and kWhole also
// wants the query to fill the cell.
constexpr SearchOptions kAnyCase{false, false};
constexpr SearchOptions kWhole{false, true};

// Rows count from 1, as row 0 of the grid is its header, and columns from 0. CR LF ends one line,
// and any other CR or LF ends a line of its own: in "a;\r\n\rb;" CR LF ends row 1, the lone CR
// ends an empty row 2, and b stands in row 3. Text after the last ';' is a cell too, so xq in
// "a;b;xq" is in column 2.
const TextCase kTextCases[] = {
    {"crLf", "a;b;\r\nxa;c;\r\n", "A", kAnyCase, {{1, 0, "a"}, {2, 0, "xa"}}},
    {"loneLf", "a;b;\nc;ab;\n", "b", kAnyCase, {{1, 1, "b"}, {2, 1, "ab"}}},
    {"loneCr", "a;b;\rc;ab;\r", "b", kAnyCase, {{1, 1, "b"}, {2, 1, "ab"}}},
    {"mixedLineEnds", "k;\r\n;k;\r;;k;\n;;;k;", "k", kAnyCase,
     {{1, 0, "k"}, {2, 1, "k"}, {3, 2, "k"}, {4, 3, "k"}}},
    {"crLfCrIsTwoLines", "a;\r\n\rb;", "b", kAnyCase, {{3, 0, "b"}}},
    {"lfCrIsTwoLines", "a;\n\rb;", "b", kAnyCase, {{3, 0, "b"}}},
    {"emptyLinesCount", "\r\n\r\n\n\rzz;", "z", kAnyCase, {{5, 0, "zz"}}},
    {"lastLineWithoutLineEnd", "a;\r\nq;w", "w", kAnyCase, {{2, 1, "w"}}},
    {"textAfterLastSemicolon", "a;b;xq\r\nq;", "q", kAnyCase, {{1, 2, "xq"}, {2, 0, "q"}}},
    {"oneMatchPerCell", "aaa;a;\r\n", "a", kAnyCase, {{1, 0, "aaa"}, {1, 1, "a"}}},
    {"matchAtVeryStartAndEnd", "id;x;id", "id", kAnyCase, {{1, 0, "id"}, {1, 2, "id"}}},
    {"wholeCellOnly", "ab;b;b\r\nbb;\nb", "B", kWhole, {{1, 1, "b"}, {1, 2, "b"}, {3, 0, "b"}}},
    {"wholeCellAfterPartHit", "bab;\r\n", "ab", kWhole, {}},
    {"separatorInQueryMatchesNothing", "a;b;\r\n", "a;b", kAnyCase, {}},
    {"lineEndInQueryMatchesNothing", "a;\r\nb;\r\n", "a;\r\nb", kAnyCase, {}},
    {"emptyQuery", "a;\r\n", "", kAnyCase, {}},
    {"emptyText", "", "a", kAnyCase, {}},
};

class ScanTableText : public testing::TestWithParam<TextCase> {};

TEST_P(ScanTableText, PlacesCellsAsTheLoadedGridDoes)
{
    const TextCase& c = GetParam();
    const CellMatcher matcher(c.query, c.options);
    EXPECT_EQ(scan(c.text, matcher), c.hits);
    EXPECT_EQ(loadAndSearch(c.text, matcher), c.hits);
}

// The names become part of gtest's test names, so they must be unique and hold only ASCII letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, ScanTableText, testing::ValuesIn(kTextCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Random texts of few bytes, rich in separators, line ends and letters of both
// cases, over lengths that cross the 16-byte blocks of the fast scan.
TEST(ScanTableText, AgreesWithTheLoadedGridOnRandomTexts)
{
    const char alphabet[] = {'a', 'A', 'b', ';', ';', '\r', '\n', '\xe0', '\xc0', '\xb8', '\xa8'};
    const char* queries[] = {"a", "A\xe0", "ab", "\xb8", "aa", "\xc0\xa8"};
    // The seed is fixed, so a failing text comes back on the next run with the same standard
    // library.
    std::mt19937 random(7);
    // Both bounds are included: the array has 11 chars and no closing zero, so the index runs from
    // 0 to 10.
    std::uniform_int_distribution<int> pick(0, sizeof alphabet - 1);
    std::uniform_int_distribution<int> length(0, 120);
    for (int round = 0; round < 2000; ++round) {
        std::string text;
        for (int i = length(random); i > 0; --i)
            text.push_back(alphabet[pick(random)]);
        for (const char* query : queries) {
            for (SearchOptions options : {SearchOptions{false, false}, SearchOptions{true, false},
                                          SearchOptions{false, true}, SearchOptions{true, true}}) {
                const CellMatcher matcher(query, options);
                ASSERT_EQ(scan(text, matcher), loadAndSearch(text, matcher))
                    << testing::PrintToString(text) << " query " << testing::PrintToString(query)
                    << " case " << options.matchCase << " whole " << options.wholeCell;
            }
        }
    }
}

// Three steps of text with a match in the first line of each.
std::string threeSteps()
{
    std::string text;
    while (text.size() < 3 * kTextScanStep) {
        // A line begun in the first 100 bytes of a step is a hit line of 6 bytes, so the first
        // step has hits at offsets 0, 6 and so on up to 96. Filler lines are 14 bytes long, so the
        // text cannot enter a later step without starting a line in its first 100 bytes.
        text += text.size() % kTextScanStep < 100 ? "hit;" : "filler;text;";
        text += "\r\n";
    }
    return text;
}

TEST(ScanTableText, CountsOnAfterTheListIsClosed)
{
    const std::string text = threeSteps();
    const std::vector<Hit> all = scan(text, CellMatcher("hit", kAnyCase));
    ASSERT_GE(all.size(), 3u);

    std::vector<Hit> listed;
    TextScanHooks hooks;
    hooks.onCell = [&](const TextCellMatch& m) {
        listed.emplace_back(m.row, m.col, std::string(m.text));
        // Answers the second hit with false. A further call would list a third hit and break the
        // comparison below, while outcome.matches must still count them all.
        return listed.size() < 2;
    };
    const TextScanOutcome outcome = scanTableText(text, CellMatcher("hit", kAnyCase), hooks);
    EXPECT_EQ(outcome.matches, all.size());
    EXPECT_EQ(listed, std::vector<Hit>(all.begin(), all.begin() + 2));
}

TEST(ScanTableText, StopsAtTheCheckpointThatSaysSo)
{
    const std::string text = threeSteps();
    std::vector<std::size_t> checkpoints;
    int found = 0;
    TextScanHooks hooks;
    hooks.onCell = [&](const TextCellMatch&) {
        ++found;
        return true;
    };
    hooks.checkpoint = [&](std::size_t scanned) {
        checkpoints.push_back(scanned);
        // The second checkpoint ends the scan, at or past the end of the second step but before
        // the end of the text, so hits of the third step stay uncounted.
        return checkpoints.size() < 2;
    };
    const TextScanOutcome outcome = scanTableText(text, CellMatcher("hit", kAnyCase), hooks);
    EXPECT_TRUE(outcome.stopped);
    ASSERT_EQ(checkpoints.size(), 2u);
    EXPECT_GE(checkpoints[1], 2 * kTextScanStep);
    EXPECT_LT(checkpoints[1], text.size());
    EXPECT_EQ(outcome.matches, static_cast<std::size_t>(found));
    EXPECT_LT(found, static_cast<int>(scan(text, CellMatcher("hit", kAnyCase)).size()));
}

}  // namespace
}  // namespace vt
