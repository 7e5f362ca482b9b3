// "Да" when the save cannot complete, through the workspace, on real files.
// The table file keeps its old bytes, no temporary file stays behind, the
// failure names the file and the system's reason, and the user loses nothing:
// the edits and the prompt stay, and answering again once the cause is gone
// saves them.

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <functional>
#include <optional>
#include <ostream>
#include <set>
#include <string>

#include "table/cell_table.h"
#include "table/errors.h"
#include "table/forked_child.h"
#include "table/table_writer.h"
#include "table/temp_dir.h"
#include "workspace/fake_ui.h"
#include "workspace/type_catalogue.h"
#include "workspace/workspace.h"

namespace vt {
namespace {

namespace fs = std::filesystem;

constexpr int kLargeRows = 20000;

// About a megabyte of table text, so that a size limit falls in its middle.
std::string largeShipsText()
{
    std::string text;
    for (int row = 0; row < kLargeRows; ++row)
        text += "ship_" + std::to_string(row) + ";\xca\xee\xf0\xe2\xe5\xf2;381;1335;;3;0;2.13;" +
                std::string(20, 'x') + ";\r\n";
    return text;
}

const std::string kSmallShips = "s1;s2;\r\ns3;s4;\r\n";
const std::string kLargeShips = largeShipsText();

std::set<std::string> namesIn(const std::string& dir)
{
    std::set<std::string> names;
    if (fs::exists(dir))
        for (const auto& entry : fs::directory_iterator(dir))
            names.insert(entry.path().filename().string());
    return names;
}

std::optional<std::string> bytesOf(const std::string& path)
{
    if (!fs::exists(path))
        return std::nullopt;
    return test::readBytes(path);
}

struct YesFault {
    const char* name;
    const std::string* shipsFile;  // TShips.txt as it lies in the folder
    bool largeEdit;                // the user adds enough rows for a megabyte of text
    bool backupFlag;
    bool unprivileged;
    bool sizeLimit;  // the child may write half of the larger text, no more
    std::function<void(const std::string& dir)> breakIt;
    std::function<void(const std::string& dir)> mendIt;
    const char* failingFile;
    int error;
};

void PrintTo(const YesFault& c, std::ostream* os) { *os << c.name; }

class FailedSave : public testing::TestWithParam<YesFault> {
protected:
    void SetUp() override
    {
        test::writeBytes(dir.file("TShips.txt"), *GetParam().shipsFile);
        test::writeBytes(dir.file("TLaser.txt"), "l1;\r\n");
        ws.FormCreate();
        ws.open(dir.file("TShips.txt"));
    }

    // Everything of the workspace that a failed "Да" must leave as it was.
    std::string state() const
    {
        return ws.TypesDir() + "|" + ws.CurrentType() + "|" + ws.ChosenType() + "|" +
               ui.checkedName() + "|" + (ui.shown ? "prompt shown" : "prompt hidden") + "|" +
               TableText(table);
    }

    test::TempDir dir;
    CellTable table;
    test::FakeUi ui;
    Workspace ws{table, ui};
};

TEST_P(FailedSave, KeepsFilesEditsAndPromptAndSaysWhy)
{
    const YesFault& c = GetParam();
    ui.backup = c.backupFlag;
    ws.SelectType(*findType("TLaser"));
    table.SetCells(0, 1, "edited");
    if (c.largeEdit) {
        table.SetRowCount(kLargeRows + 1);
        for (int row = 3; row <= kLargeRows; ++row) {
            table.SetCells(0, row, "new_" + std::to_string(row));
            table.SetCells(1, row, std::string(40, 'y'));
        }
    }
    const std::string edited = TableText(table);
    const std::string before = state();
    const std::set<std::string> files = namesIn(dir.path());
    c.breakIt(dir.path());
    const bool folderGone = !fs::exists(dir.path());

    test::ChildLimits limits;
    limits.unprivileged = c.unprivileged;
    if (c.sizeLimit)
        limits.fileSizeLimit = std::max(edited.size(), c.shipsFile->size()) / 2;
    // The child reports whether the workspace changed, then the message.
    const std::string report = test::runInChild(limits, [&]() -> std::string {
        try {
            ws.OKBtnClick();
            return "saved\nno failure";
        } catch (const Error& e) {
            return (state() == before ? "kept\n" : "changed: " + state().substr(0, 200) + "\n") +
                   e.what();
        }
    });
    const auto newline = report.find('\n');
    ASSERT_NE(newline, std::string::npos) << report;
    EXPECT_EQ(report.substr(0, newline), "kept");
    const std::string message = report.substr(newline + 1);
    EXPECT_NE(message.find(dir.file(c.failingFile)), std::string::npos) << message;
    // A folder that has gone is named as such, not as a missing file.
    std::string folder = dir.path();
    if (folder.back() == '/')
        folder.pop_back();
    const std::string why = folderGone ? "папка «" + folder + "» не найдена" : systemReason(c.error);
    EXPECT_NE(message.find(why), std::string::npos) << message;

    c.mendIt(dir.path());
    if (!folderGone) {
        EXPECT_EQ(namesIn(dir.path()), files) << "a temporary file or a backup was left";
        EXPECT_EQ(bytesOf(dir.file("TShips.txt")), *c.shipsFile);
    }

    ws.OKBtnClick();
    EXPECT_EQ(bytesOf(dir.file("TShips.txt")), edited);
    const bool backupMade = c.backupFlag && !folderGone;
    EXPECT_EQ(bytesOf(dir.file("TShips.txt.old")),
              backupMade ? std::optional<std::string>(*c.shipsFile) : std::nullopt);
    EXPECT_EQ(ws.CurrentType(), "TLaser");
    EXPECT_FALSE(ui.shown);
}

void nothing(const std::string&) {}

INSTANTIATE_TEST_SUITE_P(
    Cause, FailedSave,
    testing::Values(
        YesFault{"folderRemovedAfterTheOpen", &kSmallShips, false, true, false, false,
                 [](const std::string& d) { fs::remove_all(d); },
                 [](const std::string& d) { fs::create_directory(d); }, "TShips.txt", ENOENT},
        YesFault{"readOnlyFolderRefusesTheBackup", &kSmallShips, false, true, true, false,
                 // A table the user may write in a folder that takes no new file.
                 [](const std::string& d) {
                     ::chmod((d + "TShips.txt").c_str(), 0666);
                     ::chmod(d.c_str(), 0555);
                 },
                 [](const std::string& d) { ::chmod(d.c_str(), 0700); }, "TShips.txt.old", EACCES},
        YesFault{"sizeLimitHalfWayThroughTheTable", &kSmallShips, true, false, false, true,
                 nothing, nothing, "TShips.txt", EFBIG},
        YesFault{"sizeLimitHalfWayThroughTheBackup", &kLargeShips, false, true, false, true,
                 nothing, nothing, "TShips.txt.old", EFBIG}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vt
