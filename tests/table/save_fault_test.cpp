// Saves that cannot complete, on real files in a temporary folder. Whatever
// stops the save, the table file keeps its old bytes, no temporary file stays
// behind, and the failure names the file and the system's reason.

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <ostream>
#include <set>
#include <string>

#include "forked_child.h"
#include "table/cell_table.h"
#include "table/errors.h"
#include "table/table_reader.h"
#include "table/table_writer.h"
#include "temp_dir.h"

namespace vt {
namespace {

namespace fs = std::filesystem;

std::set<std::string> namesIn(const std::string& dir)
{
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir))
        names.insert(entry.path().filename().string());
    return names;
}

// About a megabyte of table text, so that a size limit falls in its middle.
std::string largeTableText()
{
    std::string text;
    for (int row = 0; row < 20000; ++row)
        text += "row " + std::to_string(row) + ";\xcf\xf0\xe8\xec\xe5\xf0;;12345;0.5;" +
                std::string(20, 'x') + ";\r\n";
    return text;
}

const std::string kSmallText = "old;\r\n";

struct SaveFault {
    const char* name;
    std::string oldText;  // the table file before the save
    std::string newText;  // the table in memory
    bool backup;
    test::ChildLimits limits;
    std::function<void(const std::string& dir)> breakIt;
    const char* failingFile;  // the file the message must name
    int error;                // the reason the message must give
};

void PrintTo(const SaveFault& c, std::ostream* os) { *os << c.name; }

class SaveFaultTest : public testing::TestWithParam<SaveFault> {};

TEST_P(SaveFaultTest, KeepsTheFileLeavesNoTemporaryFileAndSaysWhy)
{
    const SaveFault& c = GetParam();
    test::TempDir dir;
    const std::string file = dir.file("TShips.txt");
    test::writeBytes(file, c.oldText);
    CellTable table;
    LoadTableCR(table, c.newText);
    table.SetCells(0, 1, "edited");
    if (c.breakIt)
        c.breakIt(dir.path());

    const std::string message = test::runInChild(c.limits, [&]() -> std::string {
        try {
            WriteTable(table, file, file + ".old", c.backup);
            return "no failure";
        } catch (const Error& e) {
            return e.what();
        }
    });
    ::chmod(dir.path().c_str(), 0700);

    EXPECT_NE(message.find(dir.file(c.failingFile)), std::string::npos) << message;
    EXPECT_NE(message.find(std::strerror(c.error)), std::string::npos) << message;
    EXPECT_EQ(test::readBytes(file), c.oldText);
    EXPECT_EQ(namesIn(dir.path()), std::set<std::string>{"TShips.txt"});
}

void readOnly(const std::string& dir)
{
    ::chmod(dir.c_str(), 0555);
}

const std::string kLargeText = largeTableText();

INSTANTIATE_TEST_SUITE_P(
    Cause, SaveFaultTest,
    testing::Values(
        SaveFault{"sizeLimitHalfWayThroughTheTable", kSmallText, kLargeText, false,
                  {.fileSizeLimit = kLargeText.size() / 2}, nullptr, "TShips.txt", EFBIG},
        SaveFault{"sizeLimitHalfWayThroughTheBackup", kLargeText, kSmallText, true,
                  {.fileSizeLimit = kLargeText.size() / 2}, nullptr, "TShips.txt.old", EFBIG},
        SaveFault{"readOnlyFolderRefusesTheBackup", kSmallText, kSmallText, true,
                  {.unprivileged = true}, readOnly, "TShips.txt.old", EACCES}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vt
