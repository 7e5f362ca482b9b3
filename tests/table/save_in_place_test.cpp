// A save into the table file itself and its recovery file, on every system:
// where a new file cannot stand in for the table (here, a second name of it).

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <set>
#include <string>

#ifdef _WIN32
#include <windows.h>
#else
#include <unistd.h>
#endif

#include <cerrno>
#include <cstdlib>

#include "table/errors.h"
#include "table/file_io.h"
#include "table/file_io_seam.h"
#include "table/native_file.h"
#include "table/recovery_record.h"
#include "temp_dir.h"

namespace vt {
namespace {

using test::TempDir;

TEST(SaveInPlace, ASaveCutShortIsFoundAndEitherTextPutBack)
{
    for (const bool written : {false, true}) {
        TempDir dir;
        const std::string table = dir.file("TShips.txt");
        // Killed after three bytes of the new text.
        test::writeBytes(table, "aftore;\r\n");
        const std::string recovery = recoveryFileBeside(table);
        test::writeBytes(recovery, RecoveryRecord::header(table, "before;\r\n", "after;\r\n") + "before;\r\n" +
                                       "after;\r\n");
        {
            const std::optional<UnfinishedSave> save = findUnfinishedSave(table);
            ASSERT_TRUE(save.has_value()) << written;
            EXPECT_EQ(save->state, UnfinishedSave::State::Torn);
            EXPECT_EQ(save->record.before(), "before;\r\n");
            finishUnfinishedSave(table, *save, written);
        }
        EXPECT_EQ(test::readBytes(table), written ? "after;\r\n" : "before;\r\n");
        EXPECT_EQ(test::namesIn(dir.path()), std::set<std::string>{"TShips.txt"}) << written;
        EXPECT_FALSE(findUnfinishedSave(table).has_value());
    }
}

// A write into the file that fails half way `g_failuresLeft` times, with a
// full disk, as a local disk does not on demand.
int g_failuresLeft = 0;

std::int64_t writeThatFailsHalfWay(native::File& file, const void* bytes, std::size_t size, std::uint64_t offset)
{
    if (g_failuresLeft == 0)
        return seam::systemInPlaceWrite(file, bytes, size, offset);
    --g_failuresLeft;
    seam::systemInPlaceWrite(file, bytes, size / 2, offset);
#ifdef _WIN32
    ::SetLastError(ERROR_DISK_FULL);
#else
    errno = ENOSPC;
#endif
    return -1;
}

class FailingInPlaceWrites {
public:
    explicit FailingInPlaceWrites(int failures)
    {
        g_failuresLeft = failures;
        seam::inPlaceWrite = writeThatFailsHalfWay;
    }
    ~FailingInPlaceWrites() { seam::inPlaceWrite = seam::systemInPlaceWrite; }
    FailingInPlaceWrites(const FailingInPlaceWrites&) = delete;
    FailingInPlaceWrites& operator=(const FailingInPlaceWrites&) = delete;
};

std::string messageOf(const std::function<void()>& action)
{
    try {
        action();
        return "no failure";
    } catch (const Error& e) {
        return e.what();
    }
}

using test::StateFolder;

TEST(SaveInPlace, ATableWithTwoNamesIsWrittenInPlaceAndLeavesNoRecoveryFile)
{
    StateFolder state;
    TempDir dir;
    const std::string table = dir.file("TShips.txt");
    test::writeBytes(table, "old;\r\n");
    std::filesystem::create_hard_link(test::fsPath(table), test::fsPath(dir.file("copy.txt")));

    replaceFile(table, "new;text;\r\n");
    EXPECT_EQ(test::readBytes(table), "new;text;\r\n");
    EXPECT_EQ(test::readBytes(dir.file("copy.txt")), "new;text;\r\n");
    EXPECT_EQ(test::namesIn(dir.path()), (std::set<std::string>{"TShips.txt", "copy.txt"}));
}

TEST(SaveInPlace, AWriteThatFailsHalfWayPutsTheOldBytesBack)
{
    StateFolder state;
    TempDir dir;
    const std::string table = dir.file("TShips.txt");
    test::writeBytes(table, "old;bytes;\r\n");
    std::filesystem::create_hard_link(test::fsPath(table), test::fsPath(dir.file("copy.txt")));
    std::string message;
    {
        FailingInPlaceWrites failing(1);
        message = messageOf([&] { replaceFile(table, "a much longer new text;\r\n"); });
    }
    EXPECT_NE(message.find("на диске нет места. Прежнее содержимое файла восстановлено."), std::string::npos)
        << message;
    EXPECT_EQ(test::readBytes(table), "old;bytes;\r\n");
    EXPECT_EQ(test::namesIn(dir.path()), (std::set<std::string>{"TShips.txt", "copy.txt"}));
    EXPECT_TRUE(state.recoveryFiles().empty());
}

// A file with a second name in another folder, its save in place stopped
// with the file torn: either name finds the recovery file, which is applied
// only while the file holds what the save left. Changed since, the file is
// kept and the text of the save is kept in a file of its own.
TEST(SaveInPlace, ARecoveryFileIsFoundByEitherNameAndNeverOverwritesLaterWork)
{
    StateFolder state;
    TempDir first, second;
    const std::string table = first.file("TShips.txt");
    const std::string other = second.file("TShips.txt");
    const std::string before = "old;1;\r\nold;2;\r\n", written = "new;1;\r\nnew;2;\r\nnew;3;\r\n";
    test::writeBytes(table, before);
    std::filesystem::create_hard_link(test::fsPath(table), test::fsPath(other));
    {
        // The write and the write-back both fail: the file stays torn.
        FailingInPlaceWrites failing(2);
        EXPECT_NE(messageOf([&] { replaceFile(table, written); }).find("файл может быть испорчен"),
                  std::string::npos);
    }
    const std::string torn = test::readBytes(other);
    ASSERT_NE(torn, before);
    EXPECT_EQ(test::namesIn(first.path()), std::set<std::string>{"TShips.txt"});
    EXPECT_EQ(state.recoveryFiles().size(), 1u);

    for (const std::string& name : {table, other}) {
        const std::optional<UnfinishedSave> save = findUnfinishedSave(name);
        ASSERT_TRUE(save.has_value()) << name;
        EXPECT_EQ(save->state, UnfinishedSave::State::Torn);
    }

    // Another program appends a line: the file is no longer what the save left.
    test::writeBytes(other, torn + "appended;\r\n");
    std::optional<UnfinishedSave> save = findUnfinishedSave(other);
    ASSERT_TRUE(save.has_value());
    EXPECT_EQ(save->state, UnfinishedSave::State::ChangedSince);
    EXPECT_NE(messageOf([&] { finishUnfinishedSave(other, *save, true); }).find("изменён"), std::string::npos);
    EXPECT_EQ(test::readBytes(table), torn + "appended;\r\n");
    const std::string kept = keepRecoveredText(other, *save);
    save.reset();
    EXPECT_EQ(test::readBytes(kept), written);
    EXPECT_EQ(test::namesIn(second.path()), (std::set<std::string>{"TShips.txt", "TShips.recovered.txt"}));
    EXPECT_TRUE(state.recoveryFiles().empty());
    EXPECT_FALSE(findUnfinishedSave(table).has_value());
    EXPECT_EQ(test::readBytes(table), torn + "appended;\r\n");
}

// The replace call fails the ways Windows' ReplaceFileW can: with the table's
// name empty, the new text takes it; with both files in place, the text goes
// into the file itself. The new text is never lost.
TEST(SaveFaults, AReplaceThatFailsNeverLosesTheNewText)
{
    const auto movesTheOldFileAsideAndFails = [](native::File&, const std::string&, const std::string& to,
                                                 const std::string& aside, native::ErrorCode& error) {
        std::filesystem::rename(test::fsPath(to), test::fsPath(aside));
        error = native::heldElsewhere();
        return false;
    };
    const auto failsLeavingBoth = [](native::File&, const std::string&, const std::string&, const std::string&,
                                     native::ErrorCode& error) {
        error = native::heldElsewhere();
        return false;
    };
    using Replace =
        bool (*)(native::File&, const std::string&, const std::string&, const std::string&, native::ErrorCode&);
    for (const Replace replace : {static_cast<Replace>(movesTheOldFileAsideAndFails),
                                  static_cast<Replace>(failsLeavingBoth)}) {
        StateFolder state;
        TempDir dir;
        const std::string table = dir.file("TShips.txt");
        test::writeBytes(table, "old;\r\n");
        seam::replace = replace;
        const std::string message = messageOf([&] { replaceFile(table, "new;\r\n"); });
        seam::replace = native::replaceWith;
        EXPECT_EQ(message, "no failure");
        EXPECT_EQ(test::readBytes(table), "new;\r\n");
        std::set<std::string> left = test::namesIn(dir.path());
        left.erase(std::string("TShips.txt"));
        // The old file moved aside stays with the editor's mark, for the next
        // save to clear away.
        for (const std::string& name : left)
            EXPECT_EQ(name.rfind(".TShips.txt.vantor-types-", 0), 0u) << name;
    }
}

// Only files with the editor's mark are taken for leftovers; a save puts a new
// file in the table's place (the replace, not a write into the file).
TEST(SaveFaults, OnlyTheEditorsOwnLeftoversAreCleared)
{
    TempDir dir;
    const std::string table = dir.file("TShips.txt");
    test::writeBytes(table, "old;\r\n");
    for (const char* name : {".TShips.txt.mine12", ".TShips.txt.backup", ".TShips.txt.vantor-types-AbC123",
                             ".TShips.txt.old.vantor-types-XyZ789", ".TShips.txt.recovery"})
        test::writeBytes(dir.file(name), "someone's");
    native::ErrorCode error = 0;
    const native::Identity old = native::statusOf(table, error)->identity;
    replaceFile(table, "new;\r\n");
    EXPECT_NE(native::statusOf(table, error)->identity, old);
    EXPECT_EQ(test::namesIn(dir.path()),
              (std::set<std::string>{"TShips.txt", ".TShips.txt.mine12", ".TShips.txt.backup",
                                     ".TShips.txt.recovery"}));
}

// A save that is refused because the table is read-only makes no backup first.
TEST(SaveFaults, ARefusedSaveOfAReadOnlyTableMakesNoBackup)
{
    TempDir dir;
    const std::string table = dir.file("TShips.txt");
    test::writeBytes(table, "old;\r\n");
    std::filesystem::permissions(test::fsPath(table), std::filesystem::perms::owner_write |
                                                          std::filesystem::perms::group_write |
                                                          std::filesystem::perms::others_write,
                                 std::filesystem::perm_options::remove);
    native::ErrorCode error = 0;
    if (native::File::open(table, native::File::Access::ReadWrite, error).valid()) {
        std::filesystem::permissions(test::fsPath(table), std::filesystem::perms::owner_write,
                                     std::filesystem::perm_options::add);
        GTEST_SKIP() << "this user writes through a read-only mark (root, or Wine run as root)";
    }
    const std::string message = messageOf([&] {
        replaceFile(table, [](const auto& put) { put("new;\r\n"); }, table + ".old");
    });
    std::filesystem::permissions(test::fsPath(table), std::filesystem::perms::owner_write,
                                 std::filesystem::perm_options::add);
    EXPECT_NE(message.find("нет доступа"), std::string::npos) << message;
    EXPECT_EQ(test::readBytes(table), "old;\r\n");
    EXPECT_EQ(test::namesIn(dir.path()), std::set<std::string>{"TShips.txt"});
}

// Messages name paths as the system writes them: with backslashes on Windows,
// whichever separator the path came with.
TEST(SaveFaults, MessagesNamePathsWithTheSystemsSeparator)
{
    TempDir dir;
    const std::string message = messageOf([&] { replaceFile(dir.path() + "gone/TShips.txt", "new;\r\n"); });
    EXPECT_NE(message.find("gone"), std::string::npos) << message;
#ifdef _WIN32
    EXPECT_EQ(message.find('/'), std::string::npos) << message;
#endif
}

}  // namespace
}  // namespace vt
