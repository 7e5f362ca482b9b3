// A save into the table file itself and its recovery file, on every system:
// where a new file cannot stand in for the table (here, a second name of it).

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

#include "table/file_io.h"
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

}  // namespace
}  // namespace vt
