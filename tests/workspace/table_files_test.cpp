// Types folders copied from Windows, or kept inside a Windows compatibility
// layer, where TSHIPS.TXT, tships.txt and TShips.txt name one file.

#include "workspace/table_files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <functional>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "table/errors.h"
#include "workspace/type_catalogue.h"
#include "workspace/workspace_fixture.h"

namespace vt {
namespace {

namespace fs = std::filesystem;
using namespace test;

// An ordered set lets a folder be compared with an expected listing whatever order the iterator
// yields. Comparing the whole set also catches a file too many, not just one missing.
std::set<std::string> namesIn(const std::string& dir)
{
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir))
        names.insert(entry.path().filename().string());
    return names;
}

// Works byte by byte. The unsigned char parameter matters, since std::toupper is undefined for
// negative values, which a plain char above 127 can have.
std::string upper(std::string_view text)
{
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::toupper(c); });
    return out;
}

TEST(TableOfFileName, MatchesATableNamePlusTxtInAnyCase)
{
    // An empty table means the name must match nothing: a wrong or missing extension, a longer
    // name, or no name at all.
    struct Case {
        const char* fileName;
        std::optional<const char*> table;
    };
    const Case cases[] = {
        {"TShips.txt", "TShips"},   {"tships.txt", "TShips"},   {"TSHIPS.TXT", "TShips"},
        {"cutdata.Txt", "CutData"}, {"TShips.tx", std::nullopt}, {"TShips", std::nullopt},
        {"tships.txt.old", std::nullopt}, {"TShipsX.txt", std::nullopt}, {".txt", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fileName);
        const std::optional<int> item = tableOfFileName(c.fileName);
        // The assertion ends the test on a mismatch, so below a found item implies that c.table
        // may be dereferenced.
        ASSERT_EQ(item.has_value(), c.table.has_value());
        if (item) {
            EXPECT_EQ(kTypeCatalogue[*item].name, *c.table);
        }
    }
    // No two names of the catalogue are one file where case does not count.
    for (int i = 0; i < kTypeCount; ++i)
        EXPECT_EQ(tableOfFileName(upper(kTypeCatalogue[i].name) + ".TXT"), i) << kTypeCatalogue[i].name;
}

struct Resolution {
    const char* name;
    std::vector<const char*> files;  // in the folder before the lookup
    const char* expected;            // the file name found; empty when refused
};

void PrintTo(const Resolution& c, std::ostream* os) { *os << c.name; }

class TableFilePath : public testing::TestWithParam<Resolution> {};

// Each case fills a fresh folder and looks up TShips. A non-empty expected name must come back as
// a full path; an empty one means the lookup must throw an Error naming the folder and every
// candidate.
TEST_P(TableFilePath, FindsTheTablesFile)
{
    const Resolution& c = GetParam();
    TempDir dir;
    // Two spellings of one name are one file where case does not count.
    const auto spellings = std::count_if(c.files.begin(), c.files.end(),
                                         [](const char* file) { return equalIgnoringCase(file, "TShips.txt"); });
    // Without the skip, writing TSHIPS.TXT after tships.txt would overwrite the first file, and
    // the folder would hold one candidate instead of two. Cases with a single spelling or none run
    // everywhere.
    if (spellings > 1 && !caseSensitiveFolder(dir.path()))
        GTEST_SKIP() << "the file system ignores letter case";
    for (const char* file : c.files)
        writeBytes(dir.file(file), file);

    if (*c.expected != '\0') {
        EXPECT_EQ(tableFilePath(dir.path(), "TShips"), dir.file(c.expected));
        return;
    }
    try {
        tableFilePath(dir.path(), "TShips");
        ADD_FAILURE() << "no refusal";
    } catch (const Error& e) {
        const std::string message = e.what();
        // Looping over all the files is right because the one refused case holds nothing but
        // conflicting spellings. A refused case with an unrelated file would need a narrower
        // check.
        for (const char* file : c.files)
            EXPECT_NE(message.find(std::string("«") + file + "»"), std::string::npos) << message;
        EXPECT_NE(message.find(dir.path()), std::string::npos) << message;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Folder, TableFilePath,
    testing::Values(
        Resolution{"exactName", {"TShips.txt", "TLaser.txt"}, "TShips.txt"},
        Resolution{"lowerCase", {"tships.txt"}, "tships.txt"},
        Resolution{"upperCase", {"TSHIPS.TXT"}, "TSHIPS.TXT"},
        Resolution{"exactWinsOverOtherCases", {"tships.txt", "TShips.txt", "TSHIPS.TXT"}, "TShips.txt"},
        Resolution{"noFileGivesTheCatalogueName", {}, "TShips.txt"},
        Resolution{"lookalikesAreOtherFiles",
                   {"TShipsWrecks.txt", "tships.txt.old", "tships.txt~", "xtships.txt"}, "TShips.txt"},
        Resolution{"severalCasesWithoutTheExactOneAreRefused", {"tships.txt", "TSHIPS.TXT"}, ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TableFilePathIn, AMissingFolderGivesTheCatalogueName)
{
    TempDir dir;
    EXPECT_EQ(tableFilePath(dir.file("gone/"), "TLaser"), dir.file("gone/TLaser.txt"));
    EXPECT_EQ(backupPathOf(dir.file("tlaser.TXT")), dir.file("tlaser.TXT.old"));
}

// The fixture's folder with TShips.txt renamed to tships.txt.
class WindowsNames : public WorkspaceTest {
protected:
    // The base SetUp must come first, as it puts TShips.txt there to be renamed. A skip here also
    // keeps the test body from running.
    void SetUp() override
    {
        WorkspaceTest::SetUp();
        if (!caseSensitiveFolder(dir.path()))
            GTEST_SKIP() << "the file system ignores letter case";
        fs::rename(file("TShips.txt"), file("tships.txt"));
    }
};

TEST_F(WindowsNames, PickingTheFileInAnyCaseOpensItsTable)
{
    // The file itself, and typed names of no file, which find it too.
    for (const char* picked : {"tships.txt", "TSHIPS.TXT", "TShips.txt"}) {
        // On a folder that heeds case only tships.txt exists, so the other two picks pass only if
        // the open goes through the lookup by table and reports the spelling on disk.
        SCOPED_TRACE(picked);
        ws.open(file(picked));
        EXPECT_EQ(ws.TypesDir(), dir.path());
        EXPECT_EQ(ws.CurrentType(), "TShips");
        EXPECT_EQ(ui.checkedName(), "TShips");
        EXPECT_EQ(ws.currentFileName(), "tships.txt");
        EXPECT_EQ(shownText(), kShipsText);
    }
}

TEST_F(WindowsNames, TheFileIsWrittenAndBackedUpUnderItsOwnName)
{
    openShips();
    // Column 0, row 1 is the first cell of the first text line, so s1 is what gets replaced.
    table.SetCells(0, 1, "edited");
    ws.N3Click();
    ws.OKBtnClick();
    table.SetCells(0, 1, "again");
    ASSERT_TRUE(ws.saveShown());

    EXPECT_EQ(fileBytes(file("tships.txt")), "again;s2;\r\ns3;s4;\r\n");
    // The table was edited twice, yet the backup must hold the text from before the first edit,
    // not the one with "edited".
    EXPECT_EQ(fileBytes(file("tships.txt.old")), kShipsText);
    // The full listing shows that no TShips.txt or TShips.txt.old appeared beside the file in use.
    EXPECT_EQ(namesIn(dir.path()),
              (std::set<std::string>{"tships.txt", "tships.txt.old", "TLaser.txt", "TGates.txt"}));
    EXPECT_EQ(ws.backupFile("TShips"), file("tships.txt.old"));
}

// Goes from TShips to TLaser without saving, then from TLaser to TGates with a save. TLaser has a
// file in another case, TGates has none, so both outcomes of the lookup are met while switching.
TEST_F(WindowsNames, SwitchingFindsTheFileInAnyCaseAndANewTableTakesItsCatalogueName)
{
    fs::rename(file("TLaser.txt"), file("TLASER.TXT"));
    fs::remove(file("TGates.txt"));
    openShips();

    ws.SelectType(itemOf("TLaser"));
    ws.CancelBtnClick();
    EXPECT_EQ(ws.CurrentType(), "TLaser");
    EXPECT_EQ(ws.currentFileName(), "TLASER.TXT");
    EXPECT_EQ(shownText(), kLaserText);

    table.SetCells(0, 1, "laser");
    ws.SelectType(itemOf("TGates"));
    ws.OKBtnClick();
    EXPECT_EQ(fileBytes(file("TLASER.TXT")), "laser;\r\n");
    EXPECT_EQ(fileBytes(file("TLASER.TXT.old")), kLaserText);
    // The name is settled at the switch, before any such file exists; the save below creates it.
    EXPECT_EQ(ws.currentFileName(), "TGates.txt");

    table.SetCells(0, 1, "gates");
    ASSERT_TRUE(ws.saveShown());
    EXPECT_EQ(fileBytes(file("TGates.txt")), "gates;\r\n");
    // There is no TGates.txt.old, because the first save of a new table has no earlier file to
    // back up.
    EXPECT_EQ(namesIn(dir.path()), (std::set<std::string>{"tships.txt", "TLASER.TXT",
                                                          "TLASER.TXT.old", "TGates.txt"}));
}

TEST_F(WindowsNames, TwoFilesOfOneTableAreRefusedNamingBoth)
{
    openShips();
    writeBytes(file("tlaser.txt"), "other;\r\n");
    // With TLaser.txt itself renamed away, no exact name is left to win over tlaser.txt, which is
    // what makes the choice ambiguous.
    fs::rename(file("TLaser.txt"), file("TLASER.TXT"));
    table.SetCells(0, 1, "edited");
    // Choosing the table does not throw yet; the refusal comes with the answer, so the snapshot is
    // taken in between.
    ws.SelectType(itemOf("TLaser"));
    const Snapshot before = snapshot();

    const auto namesBoth = [](const Error& e) {
        const std::string message = e.what();
        return message.find("«TLASER.TXT»") != std::string::npos &&
               message.find("«tlaser.txt»") != std::string::npos;
    };
    try {
        ws.CancelBtnClick();
        ADD_FAILURE() << "«Нет» switched";
    } catch (const Error& e) {
        EXPECT_TRUE(namesBoth(e)) << e.what();
    }
    EXPECT_EQ(snapshot(), before);

    // «Да» saves the shown table, then only the switch is refused.
    try {
        ws.OKBtnClick();
        ADD_FAILURE() << "«Да» switched";
    } catch (const Error& e) {
        EXPECT_TRUE(namesBoth(e)) << e.what();
    }
    EXPECT_EQ(fileBytes(file("tships.txt")), "edited;s2;\r\ns3;s4;\r\n");
    // Of the whole snapshot only this flag may differ: the shown table is still TShips with its
    // edit, although its file has now been written.
    Snapshot saved = before;
    saved.shown = false;
    EXPECT_EQ(snapshot(), saved);
}

// With TShips.txt and tships.txt side by side the table is TShips.txt; the
// other file, shown, would be saved over it.
TEST_F(WindowsNames, PickingTheOtherCaseBesideTheExactNameIsRefused)
{
    writeBytes(file("TShips.txt"), "exact;\r\n");
    ws.open(file("TShips.txt"));
    // An unsaved edit makes the final comparison meaningful: a refused open must leave the cells
    // as they were too.
    table.SetCells(0, 1, "edited");
    const Snapshot before = snapshot();

    try {
        ws.open(file("tships.txt"));
        ADD_FAILURE() << "opened";
    } catch (const Error& e) {
        const std::string message = e.what();
        EXPECT_NE(message.find("«tships.txt»"), std::string::npos) << message;
        EXPECT_NE(message.find("«TShips.txt»"), std::string::npos) << message;
    }
    EXPECT_EQ(snapshot(), before);
}

}  // namespace
}  // namespace vt
