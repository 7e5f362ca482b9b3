#include "workspace/workspace.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "table/cell_table.h"
#include "table/errors.h"
#include "table/table_writer.h"
#include "workspace/fake_ui.h"
#include "workspace/type_catalogue.h"

namespace vt {
namespace {

namespace fs = std::filesystem;
using test::FakeUi;

// A fresh folder under the system's temporary folder, removed with everything
// in it at the end of the test.
class TempDir {
public:
    TempDir()
    {
        std::string pattern = (fs::temp_directory_path() / "vt-workspace-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr)
            throw std::runtime_error("mkdtemp failed");
        path_ = pattern + "/";
    }
    ~TempDir()
    {
        std::error_code ignored;
        fs::remove_all(path_, ignored);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    // The folder with its trailing separator, as a workspace folder is held.
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

void writeFile(const std::string& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
    if (!out)
        throw std::runtime_error("cannot write " + path);
}

std::optional<std::string> readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::nullopt;
    return std::string(std::istreambuf_iterator<char>(in), {});
}

int itemOf(const char* name)
{
    return *findType(name);
}

constexpr const char* kShipsText = "s1;s2;\r\ns3;s4;\r\n";
constexpr const char* kLaserText = "l1;\r\n";
constexpr const char* kGatesText = "g1;g2;g3;\r\n";

// A types folder holding three tables, a workspace over a fake user interface,
// and the table shown.
class WorkspaceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        writeFile(file("TShips.txt"), kShipsText);
        writeFile(file("TLaser.txt"), kLaserText);
        writeFile(file("TGates.txt"), kGatesText);
        ws.FormCreate();
    }

    std::string file(const std::string& name) const { return dir.path() + name; }

    void openShips() { ws.open(file("TShips.txt")); }

    // The table as "Да" would write it: the shown cells of rows 1 and on.
    std::string shownText() const { return TableText(table); }

    // Everything the user sees of the workspace, to show that a step changed
    // none of it.
    struct Snapshot {
        std::string typesDir, current, chosen, checked, text;
        bool shown;
        bool operator==(const Snapshot&) const = default;
    };
    Snapshot snapshot() const
    {
        return {ws.TypesDir(), ws.CurrentType(), ws.ChosenType(), ui.checkedName(),
                shownText(), ui.shown};
    }

    TempDir dir;
    CellTable table;
    FakeUi ui;
    Workspace ws{table, ui};
};

TEST_F(WorkspaceTest, StartsUnopenedOnTShips)
{
    EXPECT_EQ(ws.TypesDir(), "");
    EXPECT_EQ(ws.CurrentType(), "TShips");
    EXPECT_EQ(ws.ChosenType(), "TShips");
    EXPECT_EQ(ws.state(), WorkspaceState::Unopened);
    EXPECT_EQ(ws.tableFile("TLaser"), "TLaser.txt");
    EXPECT_EQ(ws.backupFile("TLaser"), "TLaser.txt.old");
}

TEST_F(WorkspaceTest, OpeningTShipsTakesItsFolderAndShowsIt)
{
    ws.SelectType(itemOf("TLaser"));
    ws.closePrompt();

    openShips();

    EXPECT_EQ(ws.TypesDir(), dir.path());
    EXPECT_EQ(ws.CurrentType(), "TShips");
    EXPECT_EQ(ws.ChosenType(), "TShips");
    EXPECT_EQ(ui.checkedName(), "TShips");
    EXPECT_EQ(table.ColCount(), 2);
    EXPECT_EQ(table.RowCount(), 3);
    EXPECT_EQ(table.Cells(1, 0), "1");
    EXPECT_EQ(table.Cells(0, 1), "s1");
    EXPECT_EQ(table.Cells(1, 2), "s4");
    EXPECT_EQ(ws.state(), WorkspaceState::Viewing);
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
    ws.N3Click();
    ws.OKBtnClick();
    EXPECT_EQ(readFile(file("TGates.txt")), "edited;g2;g3;\r\n");
    EXPECT_EQ(readFile(file("TShips.txt")), kShipsText);
}

TEST_F(WorkspaceTest, RefusesAFileOutsideTheCatalogueAndChangesNothing)
{
    openShips();
    ws.SelectType(itemOf("TLaser"));
    table.SetCells(0, 1, "edited");
    const Snapshot before = snapshot();

    fs::create_directory(file("other"));
    for (const char* name : {"tships.txt", "TShips.TXT", "TShips", "TShips.txt.old", "Notes.txt",
                             "TShipsX.txt", ".txt"}) {
        SCOPED_TRACE(name);
        const std::string picked = file("other/") + name;
        writeFile(picked, "x;\r\n");
        try {
            ws.open(picked);
            ADD_FAILURE() << "accepted";
        } catch (const Error& e) {
            EXPECT_NE(std::string(e.what()).find(std::string("«") + name + "»"), std::string::npos)
                << e.what();
        }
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
    EXPECT_EQ(table.ColCount(), 1);
    EXPECT_EQ(table.RowCount(), 2);
    EXPECT_EQ(table.Cells(0, 0), "0");
    EXPECT_EQ(table.Cells(0, 1), "");
    EXPECT_FALSE(fs::exists(file("empty/TShips.txt")));
}

TEST_F(WorkspaceTest, AnEmptyPathOnlyPutsTheNamesBackToTShips)
{
    openShips();
    ws.SelectType(itemOf("TLaser"));
    ws.closePrompt();
    table.SetCells(0, 1, "edited");
    const std::string text = shownText();

    ws.open("");

    EXPECT_EQ(ws.TypesDir(), dir.path());
    EXPECT_EQ(ws.CurrentType(), "TShips");
    EXPECT_EQ(ws.ChosenType(), "TShips");
    EXPECT_EQ(ui.checkedName(), "TShips");
    EXPECT_EQ(shownText(), text);
    EXPECT_FALSE(ui.shown);
}

TEST_F(WorkspaceTest, AnUnreadableFileIsReportedAfterTheOpenTookIt)
{
    openShips();
    fs::create_directory(file("odd"));
    // A folder where the table file should be: it exists but cannot be read,
    // also for root.
    fs::create_directory(file("odd/TLaser.txt"));

    EXPECT_THROW(ws.open(file("odd/TLaser.txt")), Error);

    EXPECT_EQ(ws.TypesDir(), file("odd/"));
    EXPECT_EQ(ws.CurrentType(), "TLaser");
    EXPECT_EQ(ws.ChosenType(), "TLaser");
    EXPECT_EQ(ui.checkedName(), "TLaser");
    EXPECT_EQ(table.RowCount(), 2);
    EXPECT_EQ(table.Cells(0, 1), "");
}

TEST_F(WorkspaceTest, AnOpenWhileThePromptIsShownLeavesItForTheNewFolder)
{
    openShips();
    ws.SelectType(itemOf("TLaser"));
    const int raised = ui.raised;

    fs::create_directory(file("second"));
    writeFile(file("second/TShips.txt"), "n1;\r\n");
    ws.open(file("second/TShips.txt"));

    EXPECT_TRUE(ui.shown);
    EXPECT_EQ(ui.raised, raised);
    EXPECT_EQ(ws.state(), WorkspaceState::Prompting);
    EXPECT_EQ(ws.ChosenType(), "TShips");
    EXPECT_EQ(ui.checkedName(), "TShips");

    table.SetCells(0, 1, "n1-edited");
    ws.OKBtnClick();
    EXPECT_EQ(readFile(file("second/TShips.txt")), "n1-edited;\r\n");
    EXPECT_EQ(readFile(file("TShips.txt")), kShipsText);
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

    EXPECT_EQ(ui.raised, 2);
    EXPECT_EQ(ws.state(), WorkspaceState::Prompting);
    EXPECT_EQ(ws.CurrentType(), "TShips");
    EXPECT_EQ(ws.ChosenType(), "TGates");
    EXPECT_EQ(ui.checkedName(), "TGates");
    EXPECT_EQ(shownText(), text);

    ws.OKBtnClick();

    EXPECT_EQ(readFile(file("TShips.txt")), text);
    EXPECT_EQ(ws.CurrentType(), "TGates");
    EXPECT_EQ(shownText(), kGatesText);
    EXPECT_EQ(ws.state(), WorkspaceState::Viewing);
}

struct YesCase {
    const char* name;
    bool backupFlag;
    std::optional<std::string> backupBefore;
    std::optional<std::string> backupAfter;
};

void PrintTo(const YesCase& c, std::ostream* os) { *os << c.name; }

class YesAnswer : public WorkspaceTest, public ::testing::WithParamInterface<YesCase> {};

TEST_P(YesAnswer, WritesTheShownTableThenShowsThePickedOne)
{
    const YesCase& c = GetParam();
    openShips();
    if (c.backupBefore)
        writeFile(file("TShips.txt.old"), *c.backupBefore);
    ui.backup = c.backupFlag;

    ws.SelectType(itemOf("TLaser"));
    table.SetCells(0, 1, "edited");  // an edit made while the prompt is shown
    ws.OKBtnClick();

    EXPECT_EQ(readFile(file("TShips.txt")), "edited;s2;\r\ns3;s4;\r\n");
    EXPECT_EQ(readFile(file("TShips.txt.old")), c.backupAfter);
    EXPECT_EQ(readFile(file("TLaser.txt.old")), std::nullopt);
    EXPECT_FALSE(ui.shown);
    EXPECT_EQ(ws.CurrentType(), "TLaser");
    EXPECT_EQ(ws.ChosenType(), "TLaser");
    EXPECT_EQ(ui.checkedName(), "TLaser");
    EXPECT_EQ(shownText(), kLaserText);
    EXPECT_EQ(ws.state(), WorkspaceState::Viewing);
}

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
    table.SetColCount(3);
    table.SetCells(2, 2, "new");
    ws.OKBtnClick();

    EXPECT_EQ(readFile(file("TShips.txt")), "s1;s2;\r\ns3;s4;new;\r\n");
    EXPECT_EQ(ws.CurrentType(), "TShips");
    EXPECT_EQ(table.ColCount(), 3);
    EXPECT_EQ(table.Cells(2, 0), "2");
    EXPECT_EQ(table.Cells(2, 2), "new");
}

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

    EXPECT_THROW(ws.OKBtnClick(), Error);

    EXPECT_EQ(snapshot(), before);
    EXPECT_EQ(ws.state(), WorkspaceState::Prompting);

    GetParam().mendIt(dir.path());
    ws.OKBtnClick();
    EXPECT_EQ(readFile(dir.path() + "TShips.txt"), "edited;s2;\r\ns3;s4;\r\n");
    EXPECT_EQ(ws.CurrentType(), "TLaser");
    EXPECT_FALSE(ui.shown);
}

INSTANTIATE_TEST_SUITE_P(
    Cause, FailedYes,
    ::testing::Values(
        FailingWrite{"tableFileIsAFolder",
                     [](const std::string& d) {
                         fs::remove(d + "TShips.txt");
                         fs::create_directory(d + "TShips.txt");
                     },
                     [](const std::string& d) { fs::remove(d + "TShips.txt"); }},
        FailingWrite{"folderRemoved", [](const std::string& d) { fs::remove_all(d); },
                     [](const std::string& d) { fs::create_directory(d); }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(WorkspaceTest, NoShowsThePickedTableWithoutWriting)
{
    openShips();
    table.SetCells(0, 1, "edited");
    ws.N3Click();
    ws.CancelBtnClick();

    EXPECT_EQ(shownText(), kShipsText);
    EXPECT_EQ(readFile(file("TShips.txt")), kShipsText);
    EXPECT_FALSE(ui.shown);

    table.SetCells(0, 1, "edited");
    ws.SelectType(itemOf("TLaser"));
    ws.CancelBtnClick();

    EXPECT_EQ(ws.CurrentType(), "TLaser");
    EXPECT_EQ(shownText(), kLaserText);
    EXPECT_EQ(readFile(file("TShips.txt")), kShipsText);
    EXPECT_FALSE(fs::exists(file("TShips.txt.old")));
    EXPECT_EQ(ws.state(), WorkspaceState::Viewing);
}

// The answers load differently: "Нет" keeps the widths the user dragged, while
// "Да" brings every column but the first back to the default width.
TEST_F(WorkspaceTest, NoKeepsDraggedWidthsAndYesDropsThem)
{
    openShips();
    table.SetColWidth(1, 37);
    ws.N3Click();
    ws.CancelBtnClick();
    EXPECT_EQ(table.ColWidths(1), 37);

    ws.N3Click();
    ws.OKBtnClick();
    EXPECT_EQ(table.ColWidths(1), table.DefaultColWidth());
}

TEST_F(WorkspaceTest, ClosingThePromptOnlyHidesIt)
{
    openShips();
    ws.SelectType(itemOf("TLaser"));
    table.SetCells(0, 1, "edited");
    const std::string text = shownText();

    ws.closePrompt();

    EXPECT_EQ(ws.state(), WorkspaceState::Viewing);
    EXPECT_EQ(ws.CurrentType(), "TShips");
    EXPECT_EQ(ws.ChosenType(), "TLaser");
    EXPECT_EQ(ui.checkedName(), "TLaser");
    EXPECT_EQ(shownText(), text);

    // The pick still stands for the next answer.
    ws.N3Click();
    ws.OKBtnClick();
    EXPECT_EQ(readFile(file("TShips.txt")), text);
    EXPECT_EQ(ws.CurrentType(), "TLaser");
    EXPECT_EQ(shownText(), kLaserText);
}

TEST_F(WorkspaceTest, AccessKeyMarkersAreDroppedFromThePickedName)
{
    struct Case {
        const char* type;
        const char* caption;
    };
    for (const Case c : {Case{"CutData", "C&utData"}, Case{"TShips", "&TShips"},
                         Case{"TWareB", "T&Ware&&B&"}}) {
        SCOPED_TRACE(c.caption);
        const int item = itemOf(c.type);
        ui.captions[item] = c.caption;
        ws.SelectType(item);
        EXPECT_EQ(ws.ChosenType(), c.type);
        EXPECT_EQ(ui.checked, item);
    }
}

TEST_F(WorkspaceTest, TheCheckMarkStaysOnTheChosenType)
{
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
        [&] { ws.open(""); },
        [&] { ws.SelectType(itemOf("TLaser")); },
        [&] { ws.OKBtnClick(); },
    };
    int step = 0;
    for (const auto& run : steps) {
        SCOPED_TRACE(step++);
        run();
        EXPECT_EQ(ui.checkedName(), ws.ChosenType());
    }
    EXPECT_EQ(ws.CurrentType(), "TLaser");
}

// Runs a test inside a folder of its own and goes back afterwards.
class InFolder {
public:
    explicit InFolder(const std::string& folder) : previous_(fs::current_path())
    {
        fs::current_path(folder);
    }
    ~InFolder() { fs::current_path(previous_); }
    InFolder(const InFolder&) = delete;
    InFolder& operator=(const InFolder&) = delete;

private:
    fs::path previous_;
};

TEST_F(WorkspaceTest, NoFileIsTouchedBeforeAFolderIsOpen)
{
    TempDir cwd;
    InFolder inside(cwd.path());
    writeFile("TLaser.txt", kLaserText);
    table.SetCells(0, 1, "typed");

    ws.N3Click();
    const Snapshot before = snapshot();
    try {
        ws.OKBtnClick();
        ADD_FAILURE() << "saved without a folder";
    } catch (const Error& e) {
        EXPECT_NE(std::string(e.what()).find("не открыта"), std::string::npos) << e.what();
    }
    EXPECT_EQ(snapshot(), before);
    EXPECT_EQ(ws.state(), WorkspaceState::Prompting);

    // "Нет" shows the picked table as a missing file, not the working
    // directory's file of that name.
    ws.SelectType(itemOf("TLaser"));
    ws.CancelBtnClick();
    EXPECT_EQ(ws.CurrentType(), "TLaser");
    EXPECT_EQ(table.RowCount(), 2);
    EXPECT_EQ(table.Cells(0, 1), "");
    EXPECT_EQ(ws.state(), WorkspaceState::Unopened);

    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(cwd.path()))
        names.push_back(entry.path().filename().string());
    EXPECT_EQ(names, std::vector<std::string>{"TLaser.txt"});
    EXPECT_EQ(readFile("TLaser.txt"), kLaserText);
}

}  // namespace
}  // namespace vt
