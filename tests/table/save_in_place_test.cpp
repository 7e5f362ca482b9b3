// A save into the table file itself and its recovery file, on every system:
// where a new file cannot stand in for the table (here, a second name of it).

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

#ifdef _WIN32
#include <windows.h>
#endif

#include "table/errors.h"
#include "table/file_io.h"
#include "table/native_file.h"
#include "table/recovery_record.h"
#include "temp_dir.h"

namespace vt {
namespace {

using test::TempDir;

TEST(SaveInPlace, ATableWithTwoNamesIsWrittenInPlaceAndLeavesNoRecoveryFile)
{
    TempDir dir;
    const std::string table = dir.file("TShips.txt");
    test::writeBytes(table, "old;\r\n");
    std::filesystem::create_hard_link(test::fsPath(table), test::fsPath(dir.file("copy.txt")));

    replaceFile(table, "new;text;\r\n");
    EXPECT_EQ(test::readBytes(table), "new;text;\r\n");
    EXPECT_EQ(test::readBytes(dir.file("copy.txt")), "new;text;\r\n");
    EXPECT_EQ(test::namesIn(dir.path()), (std::set<std::string>{"TShips.txt", "copy.txt"}));
}

TEST(SaveInPlace, ASaveCutShortIsFoundAndEitherTextPutBack)
{
    for (const bool written : {false, true}) {
        TempDir dir;
        const std::string table = dir.file("TShips.txt");
        test::writeBytes(table, "torn;");
        const std::string recovery = recoveryFileBeside(table);
        test::writeBytes(recovery, RecoveryRecord::header(table, "before;\r\n", "after;\r\n") + "before;\r\n" +
                                       "after;\r\n");
        {
            const std::optional<UnfinishedSave> save = findUnfinishedSave(table);
            ASSERT_TRUE(save.has_value()) << written;
            EXPECT_FALSE(save->untouched);
            EXPECT_EQ(save->record.before(), "before;\r\n");
            finishUnfinishedSave(table, *save, written);
        }
        EXPECT_EQ(test::readBytes(table), written ? "after;\r\n" : "before;\r\n");
        EXPECT_EQ(test::namesIn(dir.path()), std::set<std::string>{"TShips.txt"}) << written;
        EXPECT_FALSE(findUnfinishedSave(table).has_value());
    }
}

#ifdef _WIN32
// POSIX saves in place through the seam of file_io_seam.h, tested in
// save_fault_test.cpp; Windows through the native layer's.
int g_failuresLeft = 0;

std::int64_t writeThatFailsHalfWay(native::File& file, const void* bytes, std::size_t size, std::uint64_t offset)
{
    if (g_failuresLeft == 0)
        return seam::systemInPlaceWrite(file, bytes, size, offset);
    --g_failuresLeft;
    seam::systemInPlaceWrite(file, bytes, size / 2, offset);
    ::SetLastError(ERROR_DISK_FULL);
    return -1;
}

TEST(SaveInPlace, AWriteThatFailsHalfWayPutsTheOldBytesBack)
{
    TempDir dir;
    const std::string table = dir.file("TShips.txt");
    test::writeBytes(table, "old;bytes;\r\n");
    std::filesystem::create_hard_link(test::fsPath(table), test::fsPath(dir.file("copy.txt")));
    g_failuresLeft = 1;
    seam::nativeInPlaceWrite = writeThatFailsHalfWay;
    std::string message;
    try {
        replaceFile(table, "a much longer new text;\r\n");
    } catch (const Error& e) {
        message = e.what();
    }
    seam::nativeInPlaceWrite = seam::systemInPlaceWrite;
    EXPECT_NE(message.find("на диске нет места. Прежнее содержимое файла восстановлено."), std::string::npos)
        << message;
    EXPECT_EQ(test::readBytes(table), "old;bytes;\r\n");
    EXPECT_EQ(test::namesIn(dir.path()), (std::set<std::string>{"TShips.txt", "copy.txt"}));
}
#endif

}  // namespace
}  // namespace vt
