/*
 * Runs searchFolder over real files in a temporary folder and checks its matches, totals,
 * failures, progress and stopping. Before each test the fixture writes five small tables and
 * records their paths in request_, in slots given by the catalogue index. A test then replaces
 * files, adds the result of searching a table in memory or lowers the cap, and searches again with
 * the same request. Rows count from 1 and columns from 0. The untouched folder holds six matching
 * cells, the number that the totals and caps below are measured against.
 */
#include "workspace/folder_search.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#include "table/cell_table.h"
#include "table/errors.h"
#include "table/table_reader.h"
#include "table/temp_dir.h"
#include "workspace/type_catalogue.h"

namespace vt {
namespace {

using test::TempDir;
using test::writeBytes;

// With both options off, letter case is ignored and part of a cell is enough: "id7" finds "ID7"
// and "id7_b".
constexpr SearchOptions kAnyCase{false, false};

// The name has to be one the catalogue holds, as the lookup result is dereferenced unchecked.
int indexOf(std::string_view name)
{
    return *findType(name);
}

// A types folder with some of the 47 files, each with other line ends.
class FolderSearch : public testing::Test {
protected:
    void SetUp() override
    {
        put("Animations", "anim;Id7;\r\n");                         // CR LF
        put("Bodies", "x;y;\ry;id7_b;\r");                           // lone CR
        put("TLaser", "l1;\nl2;ID7\nl3;;id7;");                      // lone LF, no last line end
        // "\n\r" is two line ends, not one: row 2 is empty, "id7" opens row 3, the lone CR ends an
        // empty row 4, and "t;id7;" is row 5.
        put("TShips", "s;\r\n\r\nid7;s;\n\rt;id7;");                 // all of them, empty lines
        put("WareLists", "nothing;here;\r\n");
    }

    // Writes the bytes unchanged, so the line ends stay as given, and a second call for the same
    // name replaces the table.
    void put(std::string_view name, std::string_view bytes)
    {
        const std::string path = dir_.file(std::string(name) + ".txt");
        writeBytes(path, bytes);
        request_.files[indexOf(name)] = path;
    }

    FolderSearchResult run(std::size_t cap = kFolderMatchCap)
    {
        // The cap is set on every call, so a small one from an earlier run does not carry over.
        request_.cap = cap;
        return searchFolder(request_, nullptr, stop_);
    }

    TempDir dir_;
    FolderSearchRequest request_{CellMatcher("id7", kAnyCase), {}, {}, kFolderMatchCap};
    std::atomic<bool> stop_{false};
};

FolderMatch match(std::string_view table, int row, int col, std::string text)
{
    return FolderMatch{indexOf(table), row, col, std::move(text)};
}

TEST_F(FolderSearch, ListsEveryMatchInCatalogueThenRowThenColumnOrder)
{
    const FolderSearchResult result = run();
    const std::vector<FolderMatch> expected = {
        match("Animations", 1, 1, "Id7"),
        match("Bodies", 2, 1, "id7_b"),
        match("TLaser", 2, 1, "ID7"),
        match("TLaser", 3, 2, "id7"),
        match("TShips", 3, 0, "id7"),
        match("TShips", 5, 1, "id7"),
    };
    EXPECT_EQ(result.matches, expected);
    EXPECT_EQ(result.total, expected.size());
    EXPECT_FALSE(result.cut());
    EXPECT_FALSE(result.stopped);
    EXPECT_TRUE(result.failures.empty());
    EXPECT_EQ(result.matches[2].tableName(), "TLaser");
}

TEST_F(FolderSearch, AnUnreadableTableIsReportedAndTheSearchGoesOn)
{
    // A directory under the table's name can't be read as a file, whatever rights the test runs
    // with.
    const std::string folderInPlace = dir_.file("Bodies.txt");
    std::filesystem::remove(test::fsPath(folderInPlace));
    ASSERT_TRUE(std::filesystem::create_directory(test::fsPath(folderInPlace)));
    request_.files[indexOf("Effects")] = dir_.file("Effects.txt");  // named but missing: no matches

    const FolderSearchResult result = run();
    ASSERT_EQ(result.failures.size(), 1u);
    EXPECT_EQ(result.failures[0].table, indexOf("Bodies"));
    EXPECT_NE(result.failures[0].message.find("«" + folderInPlace + "»"), std::string::npos)
        << result.failures[0].message;
    EXPECT_NE(result.failures[0].message.find("Не удалось прочитать"), std::string::npos);
    EXPECT_NE(result.failures[0].message.find(systemReason(EISDIR)), std::string::npos);
    // Six less the one in Bodies; the tables after it are still searched.
    EXPECT_EQ(result.matches.size(), 5u);
    EXPECT_EQ(result.matches.back(), match("TShips", 5, 1, "id7"));
}

TEST_F(FolderSearch, TheShownTableIsSearchedFromMemoryWithItsEdits)
{
    CellTable shown;
    ReadTableCR(shown, *request_.files[indexOf("TLaser")]);
    // SetCells takes the column first, while match() takes the row first: (0, 1) is row 1, column
    // 0, and (2, 3) below is row 3, column 2.
    shown.SetCells(0, 1, "new id7");  // unsaved
    shown.SetCells(2, 3, "");         // unsaved: the file's match is gone
    request_.shown = searchShownTable(shown, "TLaser", request_.matcher);

    const FolderSearchResult result = run();
    const std::vector<FolderMatch> expected = {
        match("Animations", 1, 1, "Id7"),
        match("Bodies", 2, 1, "id7_b"),
        match("TLaser", 1, 0, "new id7"),
        match("TLaser", 2, 1, "ID7"),
        match("TShips", 3, 0, "id7"),
        match("TShips", 5, 1, "id7"),
    };
    EXPECT_EQ(result.matches, expected);
    EXPECT_EQ(result.total, expected.size());

    // The shown table comes from memory even when its file cannot be read.
    request_.files[indexOf("TLaser")] = dir_.path();
    EXPECT_EQ(run().matches, expected);
    EXPECT_TRUE(run().failures.empty());
}

TEST_F(FolderSearch, CutsTheListAtTheCapAndCountsOn)
{
    CellTable shown;
    ReadTableCR(shown, *request_.files[indexOf("TLaser")]);
    // The cap of 3 is above TLaser's two matches, so this part arrives whole and the total stays
    // 6.
    request_.shown = searchShownTable(shown, "TLaser", request_.matcher, 3);

    for (std::size_t cap : {1u, 3u, 4u}) {
        const FolderSearchResult result = run(cap);
        EXPECT_EQ(result.matches.size(), cap);
        EXPECT_EQ(result.total, 6u);
        EXPECT_TRUE(result.cut());
        EXPECT_EQ(result.matches.front(), match("Animations", 1, 1, "Id7"));
    }
    // The fourth match overall is TLaser's second, after one each in Animations and Bodies. A cap
    // equal to the total, 6, cuts nothing.
    EXPECT_EQ(run(4).matches.back(), match("TLaser", 3, 2, "id7"));
    EXPECT_FALSE(run(6).cut());
}

TEST_F(FolderSearch, ReportsProgressUpToTheSizeOfAllFiles)
{
    std::string big;
    while (big.size() < 3 * (1u << 20))
        big += "filler;text;\r\n";
    put("TDocks", big);
    std::vector<std::pair<std::uint64_t, std::uint64_t>> calls;
    const FolderSearchResult result = searchFolder(
        request_, [&](std::uint64_t done, std::uint64_t total) { calls.emplace_back(done, total); }, stop_);
    EXPECT_FALSE(result.stopped);
    ASSERT_GE(calls.size(), 4u);
    const std::uint64_t total = calls.front().second;
    // The total also counts the five small files, so it exceeds the big one alone.
    EXPECT_GT(total, big.size());
    EXPECT_EQ(calls.front().first, 0u);
    EXPECT_EQ(calls.back().first, total);
    for (std::size_t i = 1; i < calls.size(); ++i) {
        EXPECT_EQ(calls[i].second, total);
        EXPECT_GE(calls[i].first, calls[i - 1].first);
    }
}

TEST_F(FolderSearch, StopsSoonAfterTheStopFlagIsSet)
{
    std::string big;
    while (big.size() < 8 * (1u << 20))
        big += "id7;filler;text;\r\n";
    put("Components", big);  // before TLaser and TShips in the catalogue

    stop_ = true;
    const FolderSearchResult before = run();
    EXPECT_TRUE(before.stopped);
    EXPECT_TRUE(before.matches.empty());

    // Set while the big file is being searched, from its first progress report.
    stop_ = false;
    std::uint64_t lastDone = 0;
    int reports = 0;
    const FolderSearchResult during = searchFolder(
        request_,
        [&](std::uint64_t done, std::uint64_t) {
            lastDone = done;
            if (++reports == 4)  // 0, the two small files, the big one's first megabyte
                stop_ = true;
        },
        stop_);
    EXPECT_TRUE(during.stopped);
    EXPECT_LT(lastDone, 3u * (1u << 20));
    EXPECT_GT(during.total, 0u);
    // At 18 bytes and one match a line, a megabyte gives about 58,000 matches and the whole file
    // over 460,000, so this bound fails if the search runs on for a second full megabyte.
    EXPECT_LT(during.total, 100'000u);
    for (const FolderMatch& m : during.matches)
        EXPECT_LE(m.table, indexOf("Components"));
}

}  // namespace
}  // namespace vt
