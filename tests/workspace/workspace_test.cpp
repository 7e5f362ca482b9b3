/*
 * Drives a Workspace through its menu, prompt and open handlers over real files in a temporary
 * folder, with a FakeUi recording what the user would see. A typical test opens a table, edits
 * cells directly in the CellTable it shares with the workspace, raises the prompt with N3Click or
 * SelectType, answers with OKBtnClick or CancelBtnClick, then checks file bytes, names and the UI
 * counters. Where a step must change nothing, a Snapshot taken before it is compared with one
 * taken after. The fixture runs just FormCreate, so no folder is taken until a test opens a file.
 */
#include "workspace/workspace.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "table/cell_table.h"
#include "table/errors.h"
#include "workspace/type_catalogue.h"
#include "workspace/workspace_fixture.h"

namespace vt {
namespace {

namespace fs = std::filesystem;
using namespace test;

TEST_F(WorkspaceTest, StartsUnopenedOnTShips)
{
    // While TypesDir is empty, table and backup paths are bare file names, which would resolve
    // against the working directory if they were used.
    EXPECT_EQ(ws.TypesDir(), "");
    EXPECT_EQ(ws.CurrentType(), "TShips");
    EXPECT_EQ(ws.ChosenType(), "TShips");
    EXPECT_EQ(ws.state(), WorkspaceState::Unopened);
    EXPECT_EQ(ws.currentFileName(), "TShips.txt");
    EXPECT_EQ(ws.tableFile("TLaser"), "TLaser.txt");
    EXPECT_EQ(ws.backupFile("TLaser"), "TLaser.txt.old");
}

TEST_F(WorkspaceTest, OpeningTShipsTakesItsFolderAndShowsIt)
{
    // A pick made and withdrawn before the open must leave no trace: the names and the mark
    // checked below are TShips again.
    ws.SelectType(itemOf("TLaser"));
    ws.closePrompt();

    openShips();

    EXPECT_EQ(ws.TypesDir(), dir.path());
    EXPECT_EQ(ws.CurrentType(), "TShips");
    EXPECT_EQ(ws.ChosenType(), "TShips");
    EXPECT_EQ(ui.checkedName(), "TShips");
    // Row 0 holds the column numbers and the text starts at row 1, so the two lines "s1;s2;" and
    // "s3;s4;" give 2 columns and 1 + 2 = 3 rows. Cells takes the column first, which puts "s4" at
    // (1, 2). The ";" ends a field, so the last one on a line opens no third column.
    EXPECT_EQ(table.ColCount(), 2);
    EXPECT_EQ(table.RowCount(), 3);
    EXPECT_EQ(table.Cells(1, 0), "1");
    EXPECT_EQ(table.Cells(0, 1), "s1");
    EXPECT_EQ(table.Cells(1, 2), "s4");
    EXPECT_EQ(ws.state(), WorkspaceState::Viewing);
    EXPECT_EQ(ws.currentFileName(), "TShips.txt");
    EXPECT_EQ(ui.loads, 1);
    // The folder keeps its trailing separator, so file names are joined to it by plain
    // concatenation.
    EXPECT_EQ(ws.tableFile("TLaser"), dir.path() + "TLaser.txt");
    EXPECT_EQ(ws.backupFile("TLaser"), dir.path() + "TLaser.txt.old");
}

TEST_F(WorkspaceTest, OpeningAnotherTableTakesItUnderItsOwnName)
{
    ws.open(file("TGates.txt"));

    EXPECT_EQ(ws.TypesDir(), dir.path());
    EXPECT_EQ(ws.CurrentType(), "TGates");
    EXPECT_EQ(ws.ChosenType(), "TGates");
    EXPECT_EQ(ui.checkedName(), "TGates");
    EXPECT_EQ(shownText(), kGatesText);

    // A save goes back to the file the table came from, never over TShips.
    table.SetCells(0, 1, "edited");
    // No other table is picked here, so "Да" writes the shown table to its own file and reads it
    // back.
    ws.N3Click();
    ws.OKBtnClick();
    EXPECT_EQ(fileBytes(file("TGates.txt")), "edited;g2;g3;\r\n");
    EXPECT_EQ(fileBytes(file("TShips.txt")), kShipsText);
}

TEST_F(WorkspaceTest, AStoppedReadChangesNothing)
{
    openShips();
    table.SetCells(0, 1, "edited");
    // The pending pick is what makes "Нет" below a switch; without one it would just hide the
    // prompt and start no read.
    ws.SelectType(itemOf("TGates"));
    const Snapshot before = snapshot();
    ui.stopLongWork = true;
    // Clears what was recorded so far, so that the list checked below holds just the two stopped
    // reads.
    ui.longWork.clear();
    ws.open(file("TGates.txt"));  // an open
    ws.CancelBtnClick();          // «Нет»: a switch
    // The comparison covers the unsaved edit, the pick and the prompt still being shown, so a read
    // must finish before any of them is replaced.
    EXPECT_EQ(snapshot(), before);
    EXPECT_EQ(ui.longWork, (std::vector<std::string>{"Открытие таблицы «TGates.txt»",
                                                     "Открытие таблицы «TGates.txt»"}));

    // The pick outlived the stopped read, so the same answer given again completes the switch.
    ui.stopLongWork = false;
    ws.CancelBtnClick();
    EXPECT_EQ(ws.CurrentType(), "TGates");
    EXPECT_EQ(shownText(), kGatesText);
}

TEST_F(WorkspaceTest, RefusesAFileOutsideTheCatalogueAndChangesNothing)
{
    openShips();
    // A pending pick and an unsaved edit are set up first, so that a refusal which reset either of
    // them would show in the snapshot.
    ws.SelectType(itemOf("TLaser"));
    table.SetCells(0, 1, "edited");
    const Snapshot before = snapshot();

    fs::create_directory(file("other"));
    for (const char* name : {"TShips", "TShips.txt.old", "Notes.txt", "TShipsX.txt", ".txt",
                             "TShips.tx"}) {
        SCOPED_TRACE(name);
        const std::string picked = file("other/") + name;
        // The file exists and holds well-formed text, which leaves its name as the reason for the
        // refusal.
        writeBytes(picked, "x;\r\n");
        try {
            ws.open(picked);
            ADD_FAILURE() << "accepted";
        } catch (const Error& e) {
            EXPECT_NE(std::string(e.what()).find(std::string("«") + name + "»"), std::string::npos)
                << e.what();
        }
        // The snapshot includes TypesDir, so this also shows that the folder "other" was not taken
        // along with the refused file.
        EXPECT_EQ(snapshot(), before);
    }
}

TEST_F(WorkspaceTest, OpeningAMissingFileTakesTheFolderWithAnEmptyTable)
{
    openShips();
    fs::create_directory(file("empty"));

    ws.open(file("empty/TShips.txt"));

    EXPECT_EQ(ws.TypesDir(), file("empty/"));
    EXPECT_EQ(ws.CurrentType(), "TShips");
    // A missing file loads as the smallest table: one column, the numbering row and one blank row.
    // It is no error, unlike a path that exists but cannot be read.
    EXPECT_EQ(table.ColCount(), 1);
    EXPECT_EQ(table.RowCount(), 2);
    EXPECT_EQ(table.Cells(0, 0), "0");
    EXPECT_EQ(table.Cells(0, 1), "");
    // Opening must not create the file; that is left to a save.
    EXPECT_FALSE(fs::exists(file("empty/TShips.txt")));
}

// Going back to "TShips" without a load would tie the shown table to the
// file of another table, which the next "Да" would then overwrite.
TEST_F(WorkspaceTest, AnEmptyPathChangesNothing)
{
    openShips();
    // Ends with TGates shown after a withdrawn pick of TLaser, so that falling back to either
    // TShips or the old pick would change the snapshot.
    ws.SelectType(itemOf("TLaser"));
    ws.closePrompt();
    ws.SelectType(itemOf("TGates"));
    ws.CancelBtnClick();
    table.SetCells(0, 1, "edited");
    const Snapshot before = snapshot();

    ws.open("");

    EXPECT_EQ(snapshot(), before);
    EXPECT_EQ(ws.CurrentType(), "TGates");
}

TEST_F(WorkspaceTest, AnOpenWhileThePromptIsShownLeavesItForTheNewFolder)
{
    openShips();
    ws.SelectType(itemOf("TLaser"));
    // Kept to show that the open leaves the visible prompt alone rather than raising it a second
    // time.
    const int raised = ui.raised;

    fs::create_directory(file("second"));
    writeBytes(file("second/TShips.txt"), "n1;\r\n");
    ws.open(file("second/TShips.txt"));

    EXPECT_TRUE(ui.shown);
    EXPECT_EQ(ui.raised, raised);
    EXPECT_EQ(ws.state(), WorkspaceState::Prompting);
    // The open replaces the pick of TLaser with the table it loaded, so "Да" below is a save and
    // read-back in the new folder, not a switch.
    EXPECT_EQ(ws.ChosenType(), "TShips");
    EXPECT_EQ(ui.checkedName(), "TShips");

    table.SetCells(0, 1, "n1-edited");
    ws.OKBtnClick();
    EXPECT_EQ(fileBytes(file("second/TShips.txt")), "n1-edited;\r\n");
    EXPECT_EQ(fileBytes(file("TShips.txt")), kShipsText);
    EXPECT_EQ(shownText(), "n1-edited;\r\n");
}

TEST_F(WorkspaceTest, PickingOnlyRecordsTheNameUntilTheAnswer)
{
    openShips();
    table.SetCells(0, 1, "edited");
    const std::string text = shownText();
    // Were the picked-over table read, its folder in place of a file would throw.
    fs::remove(file("TLaser.txt"));
    fs::create_directory(file("TLaser.txt"));

    ws.SelectType(itemOf("TLaser"));
    ws.SelectType(itemOf("TGates"));

    // Each pick raises the prompt, even when it is already shown; the later pick simply replaces
    // the earlier one.
    EXPECT_EQ(ui.raised, 2);
    EXPECT_EQ(ws.state(), WorkspaceState::Prompting);
    EXPECT_EQ(ws.CurrentType(), "TShips");
    EXPECT_EQ(ws.ChosenType(), "TGates");
    EXPECT_EQ(ui.checkedName(), "TShips");  // the mark stays on the table shown
    EXPECT_EQ(shownText(), text);

    ws.OKBtnClick();

    // "Да" writes under the current name, TShips, before the picked name takes over; in the other
    // order the ships text would land in TGates.txt.
    EXPECT_EQ(fileBytes(file("TShips.txt")), text);
    EXPECT_EQ(ws.CurrentType(), "TGates");
    EXPECT_EQ(ui.checkedName(), "TGates");
    EXPECT_EQ(shownText(), kGatesText);
    EXPECT_EQ(ws.state(), WorkspaceState::Viewing);
}

// backupBefore is what the ".old" file holds ahead of the save and backupAfter what it must hold
// afterwards; nullopt means there is no such file.
struct YesCase {
    const char* name;
    bool backupFlag;
    std::optional<std::string> backupBefore;
    std::optional<std::string> backupAfter;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// YesCase; without it a failure would print the parameter as raw bytes.
void PrintTo(const YesCase& c, std::ostream* os) { *os << c.name; }

// WorkspaceTest already derives from ::testing::Test, so just the parameter interface is added;
// TestWithParam would bring in a second Test base.
class YesAnswer : public WorkspaceTest, public ::testing::WithParamInterface<YesCase> {};

TEST_P(YesAnswer, WritesTheShownTableThenShowsThePickedOne)
{
    const YesCase& c = GetParam();
    openShips();
    if (c.backupBefore)
        writeBytes(file("TShips.txt.old"), *c.backupBefore);
    ui.backup = c.backupFlag;

    ws.SelectType(itemOf("TLaser"));
    table.SetCells(0, 1, "edited");  // an edit made while the prompt is shown
    ws.OKBtnClick();

    EXPECT_EQ(fileBytes(file("TShips.txt")), "edited;s2;\r\ns3;s4;\r\n");
    EXPECT_EQ(fileBytes(file("TShips.txt.old")), c.backupAfter);
    // The backup belongs to the table being written, never to the one being picked.
    EXPECT_EQ(fileBytes(file("TLaser.txt.old")), std::nullopt);
    EXPECT_FALSE(ui.shown);
    EXPECT_EQ(ws.CurrentType(), "TLaser");
    EXPECT_EQ(ws.ChosenType(), "TLaser");
    EXPECT_EQ(ui.checkedName(), "TLaser");
    EXPECT_EQ(shownText(), kLaserText);
    EXPECT_EQ(ws.state(), WorkspaceState::Viewing);
    EXPECT_EQ(ui.saves, 1);
    // One load for the open and one for TLaser: a switch does not read the written table back.
    EXPECT_EQ(ui.loads, 2);
}

// A new backup holds the bytes from before the save (kShipsText, without "edited"). A backup
// already present stays as it is, so "older" remains "older", and with the flag clear none is
// made. The case names become part of the test names, so they must be unique and use only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Backup, YesAnswer,
    ::testing::Values(YesCase{"flagSetNoBackupYet", true, std::nullopt, kShipsText},
                      YesCase{"flagSetBackupPresent", true, "older", "older"},
                      YesCase{"flagClear", false, std::nullopt, std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(WorkspaceTest, SaveThenYesWritesAndReadsTheTableBack)
{
    openShips();
    ws.N3Click();
    // The third column is filled in the second line of text alone, which leaves the first line
    // with an empty last cell.
    table.SetColCount(3);
    table.SetCells(2, 2, "new");
    ws.OKBtnClick();

    // Trailing empty cells are not written, so the first line stays "s1;s2;". The longer second
    // line is what gives the table its 3 columns when read back.
    EXPECT_EQ(fileBytes(file("TShips.txt")), "s1;s2;\r\ns3;s4;new;\r\n");
    EXPECT_EQ(ws.CurrentType(), "TShips");
    EXPECT_EQ(table.ColCount(), 3);
    EXPECT_EQ(table.Cells(2, 0), "2");
    EXPECT_EQ(table.Cells(2, 2), "new");
    // Read back as the same table, so the window keeps its place in it.
    EXPECT_EQ(ui.reloads, 1);

    // "Да" with another table picked is a switch, not a reload.
    ws.SelectType(itemOf("TLaser"));
    ws.OKBtnClick();
    EXPECT_EQ(ws.CurrentType(), "TLaser");
    EXPECT_EQ(ui.reloads, 1);
    // The open, the read-back and the switch make three loads; the read-back counts both as a load
    // and as a reload.
    EXPECT_EQ(ui.loads, 3);
}

// What the main window's "save before closing?" uses: the prompt, the names
// and the table stay as they are.
TEST_F(WorkspaceTest, SaveShownWritesTheTableWithoutSwitching)
{
    openShips();
    // The pick is there to show that saveShown ignores it: the text goes to TShips.txt, and TLaser
    // stays picked behind the visible prompt.
    ws.SelectType(itemOf("TLaser"));
    table.SetCells(0, 1, "edited");
    const Snapshot before = snapshot();

    EXPECT_TRUE(ws.saveShown());

    EXPECT_EQ(snapshot(), before);
    EXPECT_EQ(fileBytes(file("TShips.txt")), "edited;s2;\r\ns3;s4;\r\n");
    EXPECT_EQ(fileBytes(file("TShips.txt.old")), kShipsText);
    EXPECT_EQ(ui.saves, 1);
    EXPECT_EQ(ui.loads, 1);

    // A second save keeps the first backup; one that fails changes nothing.
    table.SetCells(1, 1, "again");
    EXPECT_TRUE(ws.saveShown());
    EXPECT_EQ(fileBytes(file("TShips.txt")), "edited;again;\r\ns3;s4;\r\n");
    EXPECT_EQ(fileBytes(file("TShips.txt.old")), kShipsText);
    fs::remove(file("TShips.txt"));
    // A folder under the table's name makes the write fail.
    fs::create_directory(file("TShips.txt"));
    const Snapshot saved = snapshot();
    EXPECT_THROW(ws.saveShown(), Error);
    EXPECT_EQ(snapshot(), saved);
    // Two saves succeeded; the one that threw is not counted.
    EXPECT_EQ(ui.saves, 2);
}

// Both functions receive the types folder with its trailing separator. mendIt needs only to make
// the path writable again, not to bring the old file back, since the save writes the whole table
// from memory.
struct FailingWrite {
    const char* name;
    std::function<void(const std::string& dir)> breakIt;
    std::function<void(const std::string& dir)> mendIt;
};

void PrintTo(const FailingWrite& c, std::ostream* os) { *os << c.name; }

class FailedYes : public WorkspaceTest, public ::testing::WithParamInterface<FailingWrite> {};

// Root writes through any permission bits, so the write is made to fail by
// what the path is, not by what it allows.
TEST_P(FailedYes, KeepsTheEditsAndThePromptUntilAnsweredAgain)
{
    openShips();
    ws.SelectType(itemOf("TLaser"));
    table.SetCells(0, 1, "edited");
    const Snapshot before = snapshot();
    GetParam().breakIt(dir.path());

    // The write comes before the switch, so when it throws, TLaser has not been loaded over the
    // edits.
    EXPECT_THROW(ws.OKBtnClick(), Error);

    EXPECT_EQ(snapshot(), before);
    EXPECT_EQ(ws.state(), WorkspaceState::Prompting);

    GetParam().mendIt(dir.path());
    ws.OKBtnClick();
    EXPECT_EQ(fileBytes(dir.path() + "TShips.txt"), "edited;s2;\r\ns3;s4;\r\n");
    // With the folder removed and made again, TLaser.txt is gone too and loads as a missing file,
    // so the name is checked here and not the text.
    EXPECT_EQ(ws.CurrentType(), "TLaser");
    EXPECT_FALSE(ui.shown);
}

INSTANTIATE_TEST_SUITE_P(
    Cause, FailedYes,
    ::testing::Values(
        FailingWrite{"tableFileIsAFolder",
                     [](const std::string& d) {
                         // The file has to go first, because create_directory cannot make a folder
                         // where a file of that name exists.
                         fs::remove(d + "TShips.txt");
                         fs::create_directory(d + "TShips.txt");
                     },
                     [](const std::string& d) { fs::remove(d + "TShips.txt"); }},
        FailingWrite{"folderRemoved", [](const std::string& d) { fs::remove_all(d); },
                     [](const std::string& d) { fs::create_directory(d); }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(WorkspaceTest, NoWithAnotherTablePickedShowsItWithoutWriting)
{
    openShips();
    table.SetCells(0, 1, "edited");
    ws.SelectType(itemOf("TLaser"));
    ws.CancelBtnClick();

    EXPECT_EQ(ws.CurrentType(), "TLaser");
    EXPECT_EQ(ws.ChosenType(), "TLaser");
    EXPECT_EQ(ui.checkedName(), "TLaser");
    EXPECT_EQ(ws.currentFileName(), "TLaser.txt");
    EXPECT_EQ(shownText(), kLaserText);
    EXPECT_EQ(fileBytes(file("TShips.txt")), kShipsText);
    // Nothing is written on this path, so there is no backup either; the edit to TShips is
    // dropped.
    EXPECT_FALSE(fs::exists(file("TShips.txt.old")));
    EXPECT_FALSE(ui.shown);
    EXPECT_EQ(ws.state(), WorkspaceState::Viewing);
    EXPECT_EQ(ui.loads, 2);
    EXPECT_EQ(ui.saves, 0);
}

TEST_F(WorkspaceTest, SwitchToShowsATableAtOnceWithoutThePrompt)
{
    openShips();
    ws.switchTo(itemOf("TLaser"));
    EXPECT_EQ(ws.CurrentType(), "TLaser");
    EXPECT_EQ(ws.ChosenType(), "TLaser");
    EXPECT_EQ(ui.checkedName(), "TLaser");
    EXPECT_EQ(shownText(), kLaserText);
    EXPECT_EQ(ui.raised, 0);  // the prompt was never shown
    EXPECT_EQ(ui.loads, 2);
    EXPECT_EQ(ui.saves, 0);

    // A table that cannot be read leaves everything as it was.
    fs::remove(file("TGates.txt"));
    // A folder in place of the file makes the load throw, whereas a file that is merely missing
    // would load as an empty table and the switch would succeed.
    fs::create_directory(file("TGates.txt"));
    EXPECT_THROW(ws.switchTo(itemOf("TGates")), Error);
    EXPECT_EQ(ws.CurrentType(), "TLaser");
    EXPECT_EQ(shownText(), kLaserText);
}

// "Нет" after "Сохранить", or after picking the table shown, is "not now":
// it once loaded the file again and every edit was gone.
TEST_F(WorkspaceTest, NoWithNoOtherTablePickedKeepsTheEdits)
{
    // Both ways of raising the prompt without a different table pending; picking the table already
    // shown counts as no pick.
    const std::function<void()> asks[] = {[&] { ws.N3Click(); },
                                          [&] { ws.SelectType(itemOf("TShips")); }};
    openShips();
    for (const auto& ask : asks) {
        table.SetCells(0, 1, "edited");
        ask();
        const Snapshot asked = snapshot();

        ws.CancelBtnClick();

        // The hidden prompt is the one difference allowed; the names, the mark and the edited text
        // must match.
        Snapshot expected = asked;
        expected.shown = false;
        EXPECT_EQ(snapshot(), expected);
        EXPECT_EQ(fileBytes(file("TShips.txt")), kShipsText);
        // Still the single load of the open, on both passes: this answer reads no file.
        EXPECT_EQ(ui.loads, 1);
    }
    // The kept edits are what the next "Да" writes.
    ws.N3Click();
    ws.OKBtnClick();
    EXPECT_EQ(fileBytes(file("TShips.txt")), "edited;s2;\r\ns3;s4;\r\n");
}

// The answers load differently: "Нет" keeps the widths the user dragged, while
// "Да" brings every column but the first back to the default width.
TEST_F(WorkspaceTest, NoKeepsDraggedWidthsAndYesDropsThem)
{
    openShips();
    // Column 1 is used because the first column is not brought back to the default width.
    table.SetColWidth(1, 37);
    ws.SelectType(itemOf("TGates"));
    ws.CancelBtnClick();
    EXPECT_EQ(table.ColWidths(1), 37);

    // TGates is now shown with no pick pending, so this "Да" is a save and read-back; the dragged
    // width is lost even though the table stays the same.
    ws.N3Click();
    ws.OKBtnClick();
    EXPECT_EQ(table.ColWidths(1), table.DefaultColWidth());
}

TEST_F(WorkspaceTest, ClosingThePromptWithdrawsThePick)
{
    openShips();
    ws.SelectType(itemOf("TLaser"));
    EXPECT_TRUE(ws.pickPending());
    table.SetCells(0, 1, "edited");
    const std::string text = shownText();

    // Closing sets the chosen name back to the current one, and that is what turns the answers
    // below into "not now" and a plain save.
    ws.closePrompt();

    EXPECT_EQ(ws.state(), WorkspaceState::Viewing);
    EXPECT_EQ(ws.CurrentType(), "TShips");
    EXPECT_EQ(ws.ChosenType(), "TShips");
    EXPECT_FALSE(ws.pickPending());
    EXPECT_EQ(ui.checkedName(), "TShips");
    EXPECT_EQ(shownText(), text);

    // "Нет" after a later "Сохранить" is "not now": the edits stay, and
    // TLaser's file is never read.
    ws.N3Click();
    ws.CancelBtnClick();
    EXPECT_FALSE(ui.shown);
    EXPECT_EQ(ws.CurrentType(), "TShips");
    EXPECT_EQ(shownText(), text);
    EXPECT_EQ(fileBytes(file("TShips.txt")), kShipsText);

    // "Да" saves the shown table and reads it back, switching to nothing.
    ws.N3Click();
    ws.OKBtnClick();
    EXPECT_EQ(fileBytes(file("TShips.txt")), text);
    EXPECT_EQ(ws.CurrentType(), "TShips");
    EXPECT_EQ(shownText(), text);
}

TEST_F(WorkspaceTest, AccessKeyMarkersAreDroppedFromThePickedName)
{
    struct Case {
        const char* type;
        const char* caption;
    };
    // Every "&" is dropped, wherever it stands: "T&Ware&&B&" loses all four and gives "TWareB". A
    // doubled "&&" does not leave a literal one behind.
    for (const Case c : {Case{"CutData", "C&utData"}, Case{"TShips", "&TShips"},
                         Case{"TWareB", "T&Ware&&B&"}}) {
        SCOPED_TRACE(c.caption);
        const int item = itemOf(c.type);
        // The item is looked up by its real name first, then given the marked caption, from which
        // SelectType must recover the type name.
        ui.captions[item] = c.caption;
        ws.SelectType(item);
        EXPECT_EQ(ws.ChosenType(), c.type);
    }
}

// A new user once saw TLaser ticked while the grid showed TGates: the mark
// moved with the pick, before any answer.
TEST_F(WorkspaceTest, TheCheckMarkShowsTheTableShown)
{
    fs::create_directory(file("odd"));
    fs::create_directory(file("odd/TGates.txt"));  // a load of it fails
    // The steps run in order and each builds on the state left by the last. The shown table goes
    // from TShips to TGates at the first "Да", to TShips at the second open, to TLaser at the
    // second "Нет" and to TGates at the end. That second "Нет" switches because the pick of TLaser
    // survives both the failed open and the empty path.
    const std::function<void()> steps[] = {
        [&] { openShips(); },
        [&] { ws.SelectType(itemOf("TLaser")); },
        [&] { ws.SelectType(itemOf("TGates")); },
        [&] { ws.closePrompt(); },
        [&] { ws.N3Click(); },
        [&] { ws.CancelBtnClick(); },
        [&] { ws.SelectType(itemOf("TGates")); },
        [&] { ws.OKBtnClick(); },
        [&] { ws.SelectType(itemOf("TLaser")); },
        [&] { ws.open(file("TShips.txt")); },
        [&] { ws.SelectType(itemOf("TLaser")); },
        [&] { EXPECT_THROW(ws.open(file("odd/TGates.txt")), Error); },
        [&] { ws.open(""); },
        [&] { ws.CancelBtnClick(); },
        [&] { ws.SelectType(itemOf("TGates")); },
        [&] { ws.OKBtnClick(); },
    };
    int step = 0;
    for (const auto& run : steps) {
        SCOPED_TRACE(step++);
        run();
        // Checked after each step, including those that just pick, close or fail, where the mark
        // must not move.
        EXPECT_EQ(ui.checkedName(), ws.CurrentType());
    }
    // Confirms that the switches really took place, since the check in the loop would also hold if
    // the table had never changed.
    EXPECT_EQ(ws.CurrentType(), "TGates");
}

// Runs a test inside a folder of its own and goes back afterwards.
class InFolder {
public:
    // The old directory is read in the initialiser, before the body changes it.
    explicit InFolder(const std::string& folder) : previous_(fs::current_path())
    {
        fs::current_path(folder);
    }
    // Going back in the destructor covers a test that leaves early by a return or an exception;
    // the working directory is shared by the whole process, so later tests would otherwise inherit
    // it.
    ~InFolder() { fs::current_path(previous_); }
    // A copy would change the working directory a second time when destroyed.
    InFolder(const InFolder&) = delete;
    InFolder& operator=(const InFolder&) = delete;

private:
    fs::path previous_;
};

TEST_F(WorkspaceTest, NoFileIsTouchedBeforeAFolderIsOpen)
{
    // Declared before InFolder so that it is destroyed after it: the process has left the folder
    // by the time its TempDir goes.
    TempDir cwd;
    InFolder inside(cwd.path());
    // Placed at the very path that tableFile("TLaser") gives while no folder is open, so a load
    // that used this bare name would find a real table.
    writeBytes("TLaser.txt", kLaserText);
    table.SetCells(0, 1, "typed");

    ws.N3Click();
    const Snapshot before = snapshot();
    // Caught by hand, not with EXPECT_THROW, because the message must also say that the table is
    // not open.
    try {
        ws.OKBtnClick();
        ADD_FAILURE() << "saved without a folder";
    } catch (const Error& e) {
        EXPECT_NE(std::string(e.what()).find("не открыта"), std::string::npos) << e.what();
    }
    EXPECT_THROW(ws.saveShown(), Error);
    EXPECT_EQ(snapshot(), before);
    EXPECT_EQ(ws.state(), WorkspaceState::Prompting);

    // "Нет" shows the picked table as a missing file, not the working
    // directory's file of that name.
    ws.SelectType(itemOf("TLaser"));
    ws.CancelBtnClick();
    EXPECT_EQ(ws.CurrentType(), "TLaser");
    // The blank two-row table of a missing file, not "l1" from the file in the working directory.
    EXPECT_EQ(table.RowCount(), 2);
    EXPECT_EQ(table.Cells(0, 1), "");
    // Showing a table this way takes no folder, so the workspace still counts as unopened and
    // saving stays refused.
    EXPECT_EQ(ws.state(), WorkspaceState::Unopened);

    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(cwd.path()))
        names.push_back(entry.path().filename().string());
    // The listing shows that the refused saves left no TShips.txt or backup behind.
    EXPECT_EQ(names, std::vector<std::string>{"TLaser.txt"});
    EXPECT_EQ(fileBytes("TLaser.txt"), kLaserText);
}

}  // namespace
}  // namespace vt
