// A save that is killed at any point, through the workspace, on real files:
// the next load never shows a torn table (it asks which whole table to open
// where both are kept), and after that load and one more save the folder
// holds only the table, its backup and the user's own files.

#include <signal.h>
#include <sys/wait.h>
#include <sys/file.h>
#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <set>
#include <string>

#include "table/cell_table.h"
#include "table/file_io.h"
#include "table/file_io_seam.h"
#include "table/forked_child.h"
#include "table/table_writer.h"
#include "table/temp_dir.h"
#include "workspace/fake_ui.h"
#include "workspace/type_catalogue.h"
#include "workspace/workspace.h"

namespace vt {
namespace {

namespace fs = std::filesystem;

// About 40 KB, so that a write in pieces of 4 KB stops at many places.
std::string shipsText(const std::string& tag, int rows)
{
    std::string text;
    for (int row = 0; row < rows; ++row)
        text += tag + std::to_string(row) + ";\xca\xee\xf0\xe2\xe5\xf2;381;1335;;3;" + std::string(10, 'x') + ";\r\n";
    return text;
}

const std::string kOld = shipsText("old_", 900);

// The state folder of the user for the whole test program, so that no
// recovery file lands in the real one.
class StateFolder {
public:
    StateFolder() { ::setenv("XDG_STATE_HOME", dir_.path().c_str(), 1); }
    std::string recoveryFolder() const { return dir_.file("vantor-types"); }

private:
    test::TempDir dir_;
};

// In the child: the point of the save at which the process is killed, and
// writes into the file itself in pieces, so that points fall between them.
int g_pointsLeft = 0;

void killWhenDue()
{
    if (--g_pointsLeft == 0)
        ::raise(SIGKILL);
}

std::int64_t writeInPieces(native::File& file, const void* bytes, std::size_t size, std::uint64_t offset)
{
    return seam::systemInPlaceWrite(file, bytes, std::min<std::size_t>(size, 4096), offset);
}

struct KilledSave {
    const char* name;
    bool hardLinked;  // a second name makes the save write into the file itself
};

class KilledSaveTest : public testing::TestWithParam<KilledSave> {
protected:
    // Opens the folder, edits the table and answers "Да" in a child that is
    // killed at save point `point`. True when the save ran to its end first.
    bool saveKilledAt(const std::string& dir, int point, std::string& edited)
    {
        CellTable table;
        test::FakeUi ui;
        Workspace ws(table, ui);
        ws.FormCreate();
        ws.open(dir + "TShips.txt");
        // A longer table, and a first line that differs, so a torn file is
        // neither text.
        table.SetCells(0, 1, "edited");
        table.SetRowCount(table.RowCount() + 200);
        for (int row = 901; row < table.RowCount(); ++row)
            table.SetCells(0, row, "new_" + std::to_string(row));
        edited = TableText(table);
        const std::string report = test::runInChild({}, [&]() -> std::string {
            g_pointsLeft = point;
            seam::savePoint = killWhenDue;
            seam::inPlaceWrite = writeInPieces;
            ws.N3Click();
            ws.OKBtnClick();
            return "saved";
        });
        return report == "saved";
    }

    StateFolder state;
};

TEST_P(KilledSaveTest, LeavesAWholeTableAndNothingBehindAfterTheNextLoadAndSave)
{
    int points = 0;
    int asked = 0;  // runs whose next load asked which table to open
    for (int point = 1; point < 2000; ++point) {
        SCOPED_TRACE("killed at save point " + std::to_string(point));
        test::TempDir dir;
        test::writeBytes(dir.file("TShips.txt"), kOld);
        test::writeBytes(dir.file("TLaser.txt"), "l1;\r\n");
        std::set<std::string> own{"TShips.txt", "TLaser.txt", "TShips.txt.old"};
        if (GetParam().hardLinked) {
            ASSERT_EQ(::link(dir.file("TShips.txt").c_str(), dir.file("Ships-link.txt").c_str()), 0);
            own.insert("Ships-link.txt");
        }
        std::string edited;
        const bool finished = saveKilledAt(dir.path(), point, edited);

        // A backup, where there is one, is the whole old table.
        if (fs::exists(dir.file("TShips.txt.old"))) {
            EXPECT_EQ(test::readBytes(dir.file("TShips.txt.old")), kOld);
        }

        // The next copy of the editor loads the table. Every other run takes
        // the table from before the save when asked.
        CellTable table;
        test::FakeUi ui;
        ui.recovery = point % 2 == 0 ? RecoveryChoice::Before : RecoveryChoice::Written;
        Workspace ws(table, ui);
        ws.FormCreate();
        ws.open(dir.file("TShips.txt"));
        const std::string shown = TableText(table);
        ASSERT_TRUE(shown == kOld || shown == edited) << "a torn table is shown";
        if (!ui.recoveryAsked.empty()) {
            ++asked;
            EXPECT_EQ(shown, ui.recovery == RecoveryChoice::Before ? kOld : edited);
            EXPECT_EQ(ui.recoveryAsked.front().fileName, "TShips.txt");
        }
        EXPECT_TRUE(test::readBytes(dir.file("TShips.txt")) == shown) << "the file is not what is shown";
        if (GetParam().hardLinked) {
            EXPECT_TRUE(test::readBytes(dir.file("Ships-link.txt")) == shown);
        }

        ws.N3Click();
        ws.OKBtnClick();
        EXPECT_TRUE(test::readBytes(dir.file("TShips.txt")) == shown);
        std::set<std::string> left = test::namesIn(dir.path());
        left.erase("TShips.txt.old");
        own.erase("TShips.txt.old");
        EXPECT_EQ(left, own) << "a temporary or recovery file was left";
        EXPECT_TRUE(!fs::exists(state.recoveryFolder()) || fs::is_empty(state.recoveryFolder()));
        if (finished) {
            EXPECT_EQ(shown, edited);
            points = point;
            break;
        }
    }
    // Every step of the save was a place to die at. Only a save into the
    // file itself leaves something to ask about: a rename leaves one table.
    EXPECT_GT(points, GetParam().hardLinked ? 20 : 4);
    if (GetParam().hardLinked) {
        EXPECT_GT(asked, 10);
    } else {
        EXPECT_EQ(asked, 0);
    }
    std::printf("%s: killed at %d points, asked %d times\n", GetParam().name, points - 1, asked);
}

INSTANTIATE_TEST_SUITE_P(Path, KilledSaveTest,
                         testing::Values(KilledSave{"throughANewFile", false}, KilledSave{"inPlace", true}),
                         [](const auto& info) { return std::string(info.param.name); });

// The same with the clock: a larger table saved into the file itself by a
// child that is killed after a delay spread over the length of the save.
TEST(KilledSave, AtAnyMomentOfALargeSaveInPlaceLeavesAWholeTable)
{
    StateFolder state;
    const std::string old = shipsText("old_", 60000);  // about 2.7 MB
    const std::string edited = shipsText("new_", 66000);
    const auto saveInChild = [&](const std::string& dir, long killAfterUs) {
        const pid_t pid = ::fork();
        if (pid == 0) {
            try {
                replaceFile(dir + "TShips.txt", edited);
            } catch (...) {
            }
            ::_exit(0);
        }
        if (killAfterUs >= 0) {
            ::usleep(static_cast<useconds_t>(killAfterUs));
            ::kill(pid, SIGKILL);
        }
        int status = 0;
        ::waitpid(pid, &status, 0);
        return WIFSIGNALED(status);
    };
    const auto folderWithTable = [&](test::TempDir& dir) {
        test::writeBytes(dir.file("TShips.txt"), old);
        ::link(dir.file("TShips.txt").c_str(), dir.file("Ships-link.txt").c_str());
    };
    // How long a whole save takes here.
    long saveUs = 0;
    {
        test::TempDir dir;
        folderWithTable(dir);
        const auto start = std::chrono::steady_clock::now();
        saveInChild(dir.path(), -1);
        saveUs = static_cast<long>(
            std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start).count());
        ASSERT_EQ(test::readBytes(dir.file("Ships-link.txt")), edited);
    }
    int killed = 0;
    for (int run = 0; run < 20; ++run) {
        SCOPED_TRACE("run " + std::to_string(run));
        test::TempDir dir;
        folderWithTable(dir);
        killed += saveInChild(dir.path(), saveUs * run / 20) ? 1 : 0;
        CellTable table;
        test::FakeUi ui;
        ui.recovery = run % 2 == 0 ? RecoveryChoice::Before : RecoveryChoice::Written;
        Workspace ws(table, ui);
        ws.FormCreate();
        ws.open(dir.file("TShips.txt"));
        const std::string shown = TableText(table);
        ASSERT_TRUE(shown == old || shown == edited) << "a torn table is shown";
        EXPECT_TRUE(test::readBytes(dir.file("Ships-link.txt")) == shown);
        EXPECT_EQ(test::namesIn(dir.path()), (std::set<std::string>{"TShips.txt", "Ships-link.txt"}));
    }
    EXPECT_GT(killed, 10);
}

// Leftovers of a save are removed only once no copy of the editor holds them.
TEST(Leftovers, OfDeadSavesAreRemovedAtTheNextLoadAndThoseInUseAreKept)
{
    StateFolder state;
    test::TempDir dir;
    test::writeBytes(dir.file("TShips.txt"), "s;\r\n");
    test::writeBytes(dir.file(".TShips.txt.vantor-types-AbC123"), "dead");
    test::writeBytes(dir.file(".TShips.txt.old.vantor-types-XyZ789"), "dead");
    test::writeBytes(dir.file(".TShips.txt.vantor-types-Live42"), "running");
    // Files of the same shape that other tools make (rsync's temporary
    // files, a user's copies) carry no mark of the editor and stay.
    const std::set<std::string> othersFiles{".TShips.txt.keep", ".TShips.txt.backup", ".TShips.txt.mine12",
                                            ".TShips.txt.old.Ab12Cd", ".TLaser.txt.vantor-types-QwE456"};
    for (const std::string& name : othersFiles)
        test::writeBytes(dir.file(name), "not the editor's, or another table's");
    // Another copy of the editor writing: the file is locked.
    const int live = ::open(dir.file(".TShips.txt.vantor-types-Live42").c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_EQ(::flock(live, LOCK_EX | LOCK_NB), 0);

    CellTable table;
    test::FakeUi ui;
    Workspace ws(table, ui);
    ws.FormCreate();
    ws.open(dir.file("TShips.txt"));
    std::set<std::string> expected = othersFiles;
    expected.insert({"TShips.txt", ".TShips.txt.vantor-types-Live42"});
    EXPECT_EQ(test::namesIn(dir.path()), expected);

    // A recovery file held by a running save is neither used nor removed.
    const std::string recovery = recoveryFileBeside(dir.file("TShips.txt"));
    // The table as a save of "b;" over "s;" left it before it was killed.
    test::writeBytes(recovery, RecoveryRecord::header(dir.file("TShips.txt"), "s;\r\n", "bb;\r\n") + "s;\r\nbb;\r\n");
    test::writeBytes(dir.file("TShips.txt"), "b;\r\n");
    const int held = ::open(recovery.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_EQ(::flock(held, LOCK_EX | LOCK_NB), 0);
    ws.switchTo(*findType("TShips"));
    EXPECT_TRUE(ui.recoveryAsked.empty());
    EXPECT_TRUE(fs::exists(recovery));
    ::close(held);
    ::close(live);

    // Once they are free, a load uses the recovery file and a save removes
    // the rest.
    ws.switchTo(*findType("TShips"));
    ASSERT_EQ(ui.recoveryAsked.size(), 1u);
    EXPECT_TRUE(ui.recoveryAsked.front().torn);
    EXPECT_EQ(ui.recoveryAsked.front().recoveryPath, recovery);
    EXPECT_EQ(TableText(table), "bb;\r\n");
    ws.N3Click();
    ws.OKBtnClick();
    expected = othersFiles;
    expected.insert({"TShips.txt", "TShips.txt.old"});
    EXPECT_EQ(test::namesIn(dir.path()), expected);
}

// The question about an unfinished save: what each answer does to the file
// and the shown table.
TEST(UnfinishedSave, EachAnswerIsKeptToAndALaterAnswerChangesNothing)
{
    StateFolder state;
    struct Case {
        const char* name;
        std::string file;  // the table file as the crash left it
        RecoveryChoice answer;
        bool asked;
        std::optional<std::string> shown;  // nullopt: the shown table stays
        bool recoveryStays;
    };
    const Case cases[] = {
        {"tornTakesTheNewTable", "b;\r\n", RecoveryChoice::Written, true, "b;\r\nb2;\r\n", false},
        {"tornTakesTheOldTable", "b;\r\n", RecoveryChoice::Before, true, "a;\r\n", false},
        {"tornPutOff", "b;\r\n", RecoveryChoice::Later, true, std::nullopt, true},
        {"tornAfterTheSpaceWasReserved", std::string("b;\r\n\0\0\0\0\0", 9), RecoveryChoice::Written, true,
         "b;\r\nb2;\r\n", false},
        {"untouchedStillAsks", "a;\r\n", RecoveryChoice::Written, true, "b;\r\nb2;\r\n", false},
        {"finishedSaveIsQuietlyTidied", "b;\r\nb2;\r\n", RecoveryChoice::Before, false, "b;\r\nb2;\r\n", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempDir dir;
        const std::string file = dir.file("TLaser.txt");
        test::writeBytes(dir.file("TShips.txt"), "s;\r\n");
        test::writeBytes(file, c.file);
        const std::string recovery = recoveryFileBeside(file);
        test::writeBytes(recovery, RecoveryRecord::header(file, "a;\r\n", "b;\r\nb2;\r\n") + "a;\r\nb;\r\nb2;\r\n");
        CellTable table;
        test::FakeUi ui;
        ui.recovery = c.answer;
        Workspace ws(table, ui);
        ws.FormCreate();
        ws.open(dir.file("TShips.txt"));
        ws.SelectType(*findType("TLaser"));
        ws.CancelBtnClick();
        EXPECT_EQ(ui.recoveryAsked.size(), c.asked ? 1u : 0u);
        if (c.asked) {
            EXPECT_EQ(ui.recoveryAsked.front().torn, c.file != "a;\r\n");
        }
        EXPECT_EQ(TableText(table), c.shown.value_or("s;\r\n"));
        EXPECT_EQ(ws.CurrentType(), c.shown ? "TLaser" : "TShips");
        EXPECT_EQ(test::readBytes(file), c.shown.value_or(c.file));
        EXPECT_EQ(fs::exists(recovery), c.recoveryStays);
    }
}

// A recovery file cut short by the crash was never followed by a write, so
// the table is as it was; it is removed without a question.
TEST(UnfinishedSave, ARecoveryFileCutShortIsRemovedWithoutAQuestion)
{
    StateFolder state;
    test::TempDir dir;
    const std::string file = dir.file("TShips.txt");
    test::writeBytes(file, "a;\r\n");
    const std::string whole = RecoveryRecord::header(file, "a;\r\n", "b;\r\n") + "a;\r\nb;\r\n";
    test::writeBytes(recoveryFileBeside(file), whole.substr(0, whole.size() - 2));
    CellTable table;
    test::FakeUi ui;
    Workspace ws(table, ui);
    ws.FormCreate();
    ws.open(file);
    EXPECT_TRUE(ui.recoveryAsked.empty());
    EXPECT_EQ(TableText(table), "a;\r\n");
    EXPECT_FALSE(fs::exists(recoveryFileBeside(file)));
}

// A file changed after its save in place was killed is someone's later work:
// no question, no text written over it; the text of the save is kept in a
// file of its own, and the recovery file goes.
TEST(UnfinishedSave, AFileChangedSinceIsShownAsItIsAndTheSavesTextKeptApart)
{
    StateFolder state;
    const std::string before = "a;\r\n", written = "b;\r\nb2;\r\n", torn = "b;\r\n";
    const struct {
        const char* name;
        std::string file;
    } cases[] = {
        {"aLineAppendedToTheTornFile", torn + "appended;\r\n"},
        {"aLineAppendedToTheOldText", before + "appended;\r\n"},
        {"rewrittenWhole", "other;\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempDir dir;
        const std::string file = dir.file("TShips.txt");
        test::writeBytes(file, c.file);
        const std::string recovery = recoveryFileBeside(file);
        test::writeBytes(recovery, RecoveryRecord::header(file, before, written) + before + written);
        CellTable table;
        test::FakeUi ui;
        Workspace ws(table, ui);
        ws.FormCreate();
        ws.open(file);
        EXPECT_TRUE(ui.recoveryAsked.empty());
        ASSERT_EQ(ui.recoveryKept.size(), 1u);
        EXPECT_EQ(ui.recoveryKept.front().fileName, "TShips.txt");
        EXPECT_EQ(ui.recoveryKept.front().keptPath, dir.file("TShips.recovered.txt"));
        EXPECT_EQ(test::readBytes(dir.file("TShips.recovered.txt")), written);
        EXPECT_EQ(TableText(table), c.file);
        EXPECT_EQ(test::readBytes(file), c.file);
        EXPECT_FALSE(fs::exists(recovery));
    }
}

// A table with a second name in another folder, its save through the first
// name killed half way through the write into the file: the next open
// through either name finds the recovery file, and once one answer is
// written the other name asks nothing.
TEST(KilledSave, ItsRecoveryFileIsFoundThroughEveryNameOfTheFile)
{
    const std::string edited = shipsText("new_", 1000);
    for (int point = 1; point < 200; ++point) {
        StateFolder state;
        test::TempDir first, second;
        test::writeBytes(first.file("TShips.txt"), kOld);
        ASSERT_EQ(::link(first.file("TShips.txt").c_str(), second.file("TShips.txt").c_str()), 0);
        test::runInChild({}, [&]() -> std::string {
            g_pointsLeft = point;
            seam::savePoint = killWhenDue;
            seam::inPlaceWrite = writeInPieces;
            replaceFile(first.file("TShips.txt"), edited);
            return "saved";
        });
        const std::string left = test::readBytes(first.file("TShips.txt"));
        if (left == kOld)
            continue;  // killed before the write into the file began
        ASSERT_NE(left, edited) << "the save ended before a point in its write";

        CellTable table;
        test::FakeUi ui;
        ui.recovery = RecoveryChoice::Before;
        Workspace ws(table, ui);
        ws.FormCreate();
        ws.open(second.file("TShips.txt"));
        ASSERT_EQ(ui.recoveryAsked.size(), 1u) << "killed at save point " << point;
        EXPECT_TRUE(ui.recoveryAsked.front().torn);
        EXPECT_EQ(TableText(table), kOld);
        // An edit saved through the second name is not undone by the first.
        table.SetCells(0, 1, "later");
        ws.N3Click();
        ws.OKBtnClick();
        const std::string later = test::readBytes(second.file("TShips.txt"));
        ws.open(first.file("TShips.txt"));
        EXPECT_EQ(ui.recoveryAsked.size(), 1u);
        EXPECT_EQ(test::readBytes(first.file("TShips.txt")), later);
        EXPECT_TRUE(fs::is_empty(state.recoveryFolder()));
        return;
    }
    FAIL() << "no save point fell inside the write into the file";
}

}  // namespace
}  // namespace vt
