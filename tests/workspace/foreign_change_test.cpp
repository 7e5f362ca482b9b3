// The host program, a second copy of the editor or a text editor may change a
// table file while it is shown. A watch of the file tells the window at once;
// a save asks before it writes over such a change; declined, it writes
// nothing and keeps the edits and the prompt. The table can be loaded again
// from disk.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "table/errors.h"
#include "workspace/workspace_fixture.h"

namespace vt {
namespace {

namespace fs = std::filesystem;
using namespace test;

// Rewrites the file in place, as most text editors do: same inode.
void rewriteInPlace(const std::string& path, const std::string& bytes)
{
    std::ofstream out(fsPath(path), std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    ASSERT_TRUE(out.flush()) << path;
}

// Writes a new file and renames it over the old one, as a safe save does:
// another inode under the same name.
void replaceByRename(const std::string& path, const std::string& bytes)
{
    writeBytes(path + ".new", bytes);
    fs::rename(path + ".new", path);
}

void setModified(const std::string& path, fs::file_time_type modified)
{
    std::error_code error;
    fs::last_write_time(fsPath(path), modified, error);
    ASSERT_FALSE(error) << path << ": " << error.message();
}

const std::string kOther = "other;program;\r\n";
const std::string kSameSize = "S1;S2;\r\nS3;S4;\r\n";  // as long as the loaded text

struct Change {
    const char* name;
    bool missingAtLoad;  // the table had no file when it was loaded
    std::function<void(const std::string& path)> change;
    bool asks;      // at the next save
    DiskChange told;  // by the watch, at once
};

void PrintTo(const Change& c, std::ostream* os) { *os << c.name; }

const Change kChanges[] = {
    {"none", false, [](const std::string&) {}, false, DiskChange::None},
    {"touchedOnly", false, [](const std::string& p) { setModified(p, fs::file_time_type::clock::now()); }, false,
     DiskChange::None},
    {"removed", false, [](const std::string& p) { fs::remove(p); }, false, DiskChange::Gone},
    {"renamedAway", false, [](const std::string& p) { fs::rename(p, p + ".bak"); }, false, DiskChange::Gone},
    {"stillMissing", true, [](const std::string&) {}, false, DiskChange::None},
    {"rewrittenInPlace", false, [](const std::string& p) { rewriteInPlace(p, kOther); }, true,
     DiskChange::Changed},
    {"rewrittenInPlaceSameSize", false, [](const std::string& p) { rewriteInPlace(p, kSameSize); },
     true, DiskChange::Changed},
    // A copy that keeps the source's time (cp -p, rsync) sets the old mtime
    // back; the change time still shows it.
    {"rewrittenWithTheOldTimeSetBack", false,
     [](const std::string& p) {
         const fs::file_time_type before = fs::last_write_time(fsPath(p));
         rewriteInPlace(p, kSameSize);
         setModified(p, before);
     },
     true, DiskChange::Changed},
    {"replacedWithOtherBytes", false, [](const std::string& p) { replaceByRename(p, kOther); }, true,
     DiskChange::Changed},
    {"replacedWithTheSameBytes", false, [](const std::string& p) { replaceByRename(p, kShipsText); },
     true, DiskChange::Changed},
    {"createdWhereThereWasNone", true, [](const std::string& p) { writeBytes(p, kOther); }, true,
     DiskChange::Changed},
};

class ForeignChange : public WorkspaceTest, public testing::WithParamInterface<Change> {};

TEST_P(ForeignChange, IsOverwrittenOnlyAfterAYes)
{
    const Change& c = GetParam();
    if (c.missingAtLoad)
        fs::remove(file("TShips.txt"));
    openShips();
    table.SetCells(0, 1, "edited");
    const std::string edited = shownText();
    c.change(file("TShips.txt"));
    const auto changed = fileBytes(file("TShips.txt"));

    ws.N3Click();
    const Snapshot asked = snapshot();
    ui.overwrite = false;
    ws.OKBtnClick();

    if (c.asks) {
        EXPECT_EQ(ui.overwriteAsked, std::vector<std::string>{"TShips.txt"});
        EXPECT_EQ(fileBytes(file("TShips.txt")), changed);
        EXPECT_FALSE(fs::exists(file("TShips.txt.old")));
        EXPECT_EQ(snapshot(), asked);
        EXPECT_EQ(ui.saves, 0);

        ui.overwrite = true;
        ws.OKBtnClick();
        EXPECT_EQ(ui.overwriteAsked.size(), 2u);
    } else {
        EXPECT_EQ(ui.overwriteAsked, std::vector<std::string>{});
    }
    EXPECT_EQ(fileBytes(file("TShips.txt")), edited);
    EXPECT_FALSE(ui.shown);
    EXPECT_EQ(ui.saves, 1);

    // Our own save is the new starting point: the next save asks nothing.
    const std::size_t questions = ui.overwriteAsked.size();
    table.SetCells(1, 1, "more");
    EXPECT_TRUE(ws.saveShown());
    table.SetCells(1, 2, "and more");
    EXPECT_TRUE(ws.saveShown());
    EXPECT_EQ(ui.overwriteAsked.size(), questions);
    EXPECT_EQ(fileBytes(file("TShips.txt")), shownText());
}

TEST_P(ForeignChange, IsToldByTheWatchAsItHappens)
{
    const Change& c = GetParam();
    if (c.missingAtLoad)
        fs::remove(file("TShips.txt"));
    openShips();
    c.change(file("TShips.txt"));

    EXPECT_EQ(ws.shownFileChange(), c.told);
}

INSTANTIATE_TEST_SUITE_P(ByAnotherProgram, ForeignChange, testing::ValuesIn(kChanges),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(WorkspaceTest, SaveShownDeclinedWritesNothing)
{
    openShips();
    table.SetCells(0, 1, "edited");
    replaceByRename(file("TShips.txt"), kOther);
    const Snapshot before = snapshot();

    EXPECT_FALSE(ws.saveShown());

    EXPECT_EQ(snapshot(), before);
    EXPECT_EQ(fileBytes(file("TShips.txt")), kOther);
    EXPECT_EQ(ui.saves, 0);
}

// The question names the file as it is called in the folder.
TEST_F(WorkspaceTest, TheQuestionNamesTheFileItself)
{
    if (!caseSensitiveFolder(dir.path()))
        GTEST_SKIP() << "the file system ignores letter case";
    fs::rename(file("TLaser.txt"), file("tlaser.TXT"));
    openShips();
    ws.SelectType(itemOf("TLaser"));
    ws.CancelBtnClick();
    rewriteInPlace(file("tlaser.TXT"), kOther);

    EXPECT_FALSE(ws.saveShown());
    EXPECT_EQ(ui.overwriteAsked, std::vector<std::string>{"tlaser.TXT"});
}

// Switching shows another file: its own state is what the next save
// compares with, and a change to the table left behind does not count.
TEST_F(WorkspaceTest, EachLoadStartsOver)
{
    openShips();
    rewriteInPlace(file("TShips.txt"), kOther);
    ws.SelectType(itemOf("TLaser"));
    ws.CancelBtnClick();
    table.SetCells(0, 1, "laser");

    EXPECT_TRUE(ws.saveShown());
    EXPECT_EQ(ui.overwriteAsked, std::vector<std::string>{});
    EXPECT_EQ(fileBytes(file("TLaser.txt")), "laser;\r\n");
}

// The editor's own saves are no change for the watch, whether the save
// replaces the file or, for a file with a second name, writes into it. While
// the save runs the answer is withheld: the file is then half way between
// what the editor last knew and what it is writing.
TEST_F(WorkspaceTest, OwnSavesAreNoChangeOnDisk)
{
    for (const bool secondName : {false, true}) {
        SCOPED_TRACE(secondName ? "in place" : "replaced");
        if (secondName)
            fs::create_hard_link(fsPath(file("TShips.txt")), fsPath(file("other-name.txt")));
        openShips();
        table.SetCells(0, 1, secondName ? "second" : "first");
        std::vector<std::optional<DiskChange>> whileSaving;
        ui.afterLongWork = [&] { whileSaving.push_back(ws.shownFileChange()); };

        EXPECT_TRUE(ws.saveShown());

        ui.afterLongWork = nullptr;
        EXPECT_EQ(whileSaving, std::vector<std::optional<DiskChange>>{std::nullopt});
        EXPECT_EQ(ws.shownFileChange(), DiskChange::None);
        EXPECT_TRUE(fs::exists(file("TShips.txt.old")));
    }
}

TEST_F(WorkspaceTest, ReloadShownShowsTheFileAsItIsNowAndKeepsThePick)
{
    openShips();
    table.SetCells(0, 1, "edited");
    ws.SelectType(itemOf("TLaser"));
    replaceByRename(file("TShips.txt"), kOther);
    ASSERT_EQ(ws.shownFileChange(), DiskChange::Changed);
    const int reloads = ui.reloads;

    ws.reloadShown();

    EXPECT_EQ(shownText(), kOther);
    EXPECT_EQ(ws.CurrentType(), "TShips");
    EXPECT_EQ(ui.checkedName(), "TShips");
    EXPECT_EQ(ws.ChosenType(), "TLaser");
    EXPECT_TRUE(ui.shown);
    EXPECT_EQ(ui.reloads, reloads + 1);
    EXPECT_EQ(ws.shownFileChange(), DiskChange::None);
    EXPECT_EQ(fileBytes(file("TShips.txt")), kOther);
    // What was loaded is what the next save compares with.
    table.SetCells(0, 1, "mine");
    EXPECT_TRUE(ws.saveShown());
    EXPECT_EQ(ui.overwriteAsked, std::vector<std::string>{});
}

// A file that is gone would load as an empty table in place of the shown one.
TEST_F(WorkspaceTest, ReloadShownRefusesAGoneFileAndAMissingFolder)
{
    EXPECT_THROW(ws.reloadShown(), Error);

    openShips();
    table.SetCells(0, 1, "edited");
    fs::rename(file("TShips.txt"), file("TShips.txt.bak"));
    ASSERT_EQ(ws.shownFileChange(), DiskChange::Gone);
    const Snapshot before = snapshot();

    try {
        ws.reloadShown();
        ADD_FAILURE() << "a gone file was loaded";
    } catch (const Error& e) {
        EXPECT_NE(std::string(e.what()).find("«TShips.txt»"), std::string::npos) << e.what();
    }
    EXPECT_EQ(snapshot(), before);
    EXPECT_FALSE(fs::exists(file("TShips.txt")));
}

}  // namespace
}  // namespace vt
