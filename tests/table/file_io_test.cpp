#include "table/file_io.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include "table/cell_table.h"
#include "table/errors.h"
#include "table/table_reader.h"
#include "table/table_writer.h"
#include "forked_child.h"
#include "temp_dir.h"

namespace vt {
namespace {

namespace fs = std::filesystem;

int entryCount(const std::string& dir)
{
    int n = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(dir))
        ++n;
    return n;
}

// Expects `save` to fail with a message naming `path`.
void expectFailure(const std::function<void()>& save, const std::string& path)
{
    try {
        save();
        ADD_FAILURE() << "no failure for " << path;
    } catch (const Error& e) {
        EXPECT_NE(std::string(e.what()).find(path), std::string::npos) << e.what();
    }
}

CellTable& edited(CellTable& table)
{
    LoadTableCR(table, "edited;\r\n");
    return table;
}

TEST(ReplaceFile, KeepsThePermissionBitsAndLeavesNoTemporaryFile)
{
    test::TempDir dir;
    const std::string file = dir.file("TShips.txt");
    test::writeBytes(file, "old");
    ::chmod(file.c_str(), 0640);
    replaceFile(file, "new");
    EXPECT_EQ(test::readBytes(file), "new");
    EXPECT_EQ(fs::status(file).permissions(), fs::perms(0640));
    EXPECT_EQ(entryCount(dir.path()), 1);
}

TEST(ReplaceFile, WritesThroughASymbolicLink)
{
    test::TempDir dir;
    test::writeBytes(dir.file("real.txt"), "old");
    fs::create_symlink(dir.file("real.txt"), dir.file("TShips.txt"));
    replaceFile(dir.file("TShips.txt"), "new");
    EXPECT_TRUE(fs::is_symlink(dir.file("TShips.txt")));
    EXPECT_EQ(test::readBytes(dir.file("real.txt")), "new");
}

TEST(WriteTableFailure, AMissingFolderIsReported)
{
    test::TempDir dir;
    const std::string file = dir.file("gone/TShips.txt");
    CellTable table;
    expectFailure([&] { WriteTable(edited(table), file, file + ".old", true); }, file);
    EXPECT_EQ(entryCount(dir.path()), 0);
}

TEST(WriteTableFailure, AFolderInPlaceOfTheTableFileIsReported)
{
    test::TempDir dir;
    const std::string file = dir.file("TShips.txt");
    fs::create_directory(file);
    CellTable table;
    expectFailure([&] { WriteTable(edited(table), file, file + ".old", false); }, file);
    EXPECT_TRUE(fs::is_directory(file));
    EXPECT_EQ(entryCount(dir.path()), 1);
}

TEST(WriteTableFailure, AFileHeldByAnotherEditorIsReportedAndKept)
{
    test::TempDir dir;
    const std::string file = dir.file("TShips.txt");
    test::writeBytes(file, "old;\r\n");
    const int holder = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_EQ(::flock(holder, LOCK_SH), 0);
    CellTable table;
    expectFailure([&] { WriteTable(edited(table), file, file + ".old", false); }, file);
    ::close(holder);
    EXPECT_EQ(test::readBytes(file), "old;\r\n");
    EXPECT_EQ(entryCount(dir.path()), 1);
}

TEST(WriteTableFailure, AFailedBackupWritesNothing)
{
    test::TempDir dir;
    const std::string file = dir.file("TShips.txt");
    const std::string backup = dir.file("gone/TShips.txt.old");
    test::writeBytes(file, "old;\r\n");
    CellTable table;
    expectFailure([&] { WriteTable(edited(table), file, backup, true); }, backup);
    EXPECT_EQ(test::readBytes(file), "old;\r\n");
    EXPECT_EQ(entryCount(dir.path()), 1);
}

// Root writes through any permission bits, so these run as an ordinary user.
TEST(WriteTableFailure, AReadOnlyFolderOrFileIsReportedAndTheFileKept)
{
    for (const bool readOnlyFile : {false, true}) {
        test::TempDir dir;
        const std::string file = dir.file("TShips.txt");
        test::writeBytes(file, "old;\r\n");
        if (readOnlyFile) {
            // The folder is the user's own and writable; only the file is not.
            ::chown(dir.path().c_str(), 65534, 65534);
            ::chown(file.c_str(), 65534, 65534);
            ::chmod(file.c_str(), 0444);
        } else {
            ::chmod(file.c_str(), 0644);
            ::chmod(dir.path().c_str(), 0555);
        }
        const std::string outcome = test::runInChild({.unprivileged = true}, [&] {
            try {
                CellTable table;
                WriteTable(edited(table), file, file + ".old", true);
                return std::string("saved");
            } catch (const Error& e) {
                return std::string(e.what());
            }
        });
        ::chmod(dir.path().c_str(), 0755);
        EXPECT_NE(outcome.find(file), std::string::npos) << outcome;
        EXPECT_NE(outcome.find("Permission denied"), std::string::npos) << outcome;
        EXPECT_EQ(test::readBytes(file), "old;\r\n");
        EXPECT_EQ(entryCount(dir.path()), readOnlyFile ? 2 : 1) << "only a backup may appear";
    }
}

TEST(CopyIfAbsent, CopiesBytesAndModeOnlyWhenTheBackupIsMissing)
{
    test::TempDir dir;
    const std::string from = dir.file("a.txt");
    const std::string to = dir.file("a.txt.old");
    test::writeBytes(from, std::string("\0\r\n\xff", 4));
    ::chmod(from.c_str(), 0600);
    EXPECT_TRUE(copyIfAbsent(from, to));
    EXPECT_EQ(test::readBytes(to), std::string("\0\r\n\xff", 4));
    EXPECT_EQ(fs::status(to).permissions(), fs::perms(0600));

    test::writeBytes(from, "newer");
    EXPECT_FALSE(copyIfAbsent(from, to));
    EXPECT_EQ(test::readBytes(to), std::string("\0\r\n\xff", 4));
    EXPECT_FALSE(copyIfAbsent(dir.file("missing.txt"), dir.file("missing.txt.old")));
    EXPECT_EQ(entryCount(dir.path()), 2);
}

}  // namespace
}  // namespace vt
