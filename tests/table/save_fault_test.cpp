// Saves that cannot complete, on real files in a temporary folder. Whatever
// stops the save, the table file keeps its old bytes, no temporary file stays
// behind, and the failure names the file and the system's reason.

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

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
#include "table/file_io.h"
#include "table/file_io_seam.h"
#include "table/recovery_record.h"
#include "table/table_reader.h"
#include "table/table_writer.h"
#include "temp_dir.h"

namespace vt {
namespace {

namespace fs = std::filesystem;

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
    const char* outcome = "";  // what the message must say became of the file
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
    const std::set<std::string> names = test::namesIn(dir.path());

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
    EXPECT_NE(message.find(systemReason(c.error)), std::string::npos) << message;
    EXPECT_NE(message.find(c.outcome), std::string::npos) << message;
    EXPECT_EQ(test::readBytes(file), c.oldText);
    EXPECT_EQ(test::namesIn(dir.path()), names);
}

void readOnly(const std::string& dir)
{
    ::chmod(dir.c_str(), 0555);
}

// A read-only folder around a table the user may write: the backup, a new
// file in the folder, is what it refuses.
void readOnlyAroundAWritableTable(const std::string& dir)
{
    ::chmod((dir + "TShips.txt").c_str(), 0666);
    readOnly(dir);
}

// A second name makes the save write into the file itself.
void hardLinked(const std::string& dir)
{
    ::link((dir + "TShips.txt").c_str(), (dir + "TShips.lnk").c_str());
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
                  {.unprivileged = true}, readOnlyAroundAWritableTable, "TShips.txt.old", EACCES},
        SaveFault{"sizeLimitBeforeAnInPlaceSave", kSmallText, kLargeText, false,
                  {.fileSizeLimit = kLargeText.size() / 2}, hardLinked, "TShips.txt", EFBIG,
                  "Файл не изменён"}),
    [](const auto& info) { return std::string(info.param.name); });


// Mounts a small tmpfs over `dir` in a mount namespace of this process's own;
// false where mounting is not allowed.
bool mountTinyDisk(const std::string& dir, std::size_t bytes)
{
    const std::string options = "size=" + std::to_string(bytes);
    return ::unshare(CLONE_NEWNS) == 0 &&
           ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
           ::mount("tmpfs", dir.c_str(), "tmpfs", 0, options.c_str()) == 0;
}

// Writes a file until the disk has no byte left.
void fillDisk(const std::string& path)
{
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
    const std::string block(4096, 'f');
    for (std::size_t size = block.size(); size > 0; size /= 2)
        while (::write(fd, block.data(), size) == static_cast<ssize_t>(size)) {
        }
    ::close(fd);
}

TEST(FullDisk, KeepsTheFileWhetherANewFileOrTheFileItselfIsWritten)
{
    for (const bool inPlace : {false, true}) {
        SCOPED_TRACE(inPlace ? "in place" : "through a new file");
        test::TempDir dir;
        const std::string file = dir.file("TShips.txt");
        const std::string report = test::runInChild({}, [&]() -> std::string {
            if (!mountTinyDisk(dir.path(), 256 * 1024))
                return std::string("skip: ") + std::strerror(errno);
            test::writeBytes(file, kSmallText);
            if (inPlace)
                hardLinked(dir.path());
            fillDisk(dir.file("filler"));
            const std::set<std::string> names = test::namesIn(dir.path());
            std::string message = "no failure";
            try {
                replaceFile(file, kLargeText);
            } catch (const Error& e) {
                message = e.what();
            }
            return message + (test::readBytes(file) == kSmallText ? "|kept" : "|changed") +
                   (test::namesIn(dir.path()) == names ? "|clean" : "|files left");
        });
        if (report.rfind("skip: ", 0) == 0)
            GTEST_SKIP() << "cannot mount a tmpfs here: " << report;
        EXPECT_NE(report.find(file), std::string::npos) << report;
        EXPECT_NE(report.find(systemReason(ENOSPC)), std::string::npos) << report;
        EXPECT_NE(report.find("|kept|clean"), std::string::npos) << report;
        if (inPlace) {
            EXPECT_NE(report.find("Файл не изменён"), std::string::npos) << report;
        }
    }
}

// A write that fails after part of the text is on disk, which a local disk
// does not give on demand: the in-place write goes through a stand-in that
// writes half of what it is given (or nothing) and then fails,
// `g_failuresLeft` times.
int g_failuresLeft = 0;
bool g_failuresWriteHalf = true;

std::int64_t writeThatFailsHalfWay(native::File& file, const void* bytes, std::size_t size, std::uint64_t offset)
{
    if (g_failuresLeft == 0)
        return seam::systemInPlaceWrite(file, bytes, size, offset);
    --g_failuresLeft;
    if (!g_failuresWriteHalf || seam::systemInPlaceWrite(file, bytes, size / 2, offset) >= 0)
        errno = EIO;
    return -1;
}

class FailingInPlaceWrites {
public:
    explicit FailingInPlaceWrites(int failures, bool writeHalf = true)
    {
        g_failuresLeft = failures;
        g_failuresWriteHalf = writeHalf;
        seam::inPlaceWrite = writeThatFailsHalfWay;
    }
    ~FailingInPlaceWrites() { seam::inPlaceWrite = seam::systemInPlaceWrite; }
    FailingInPlaceWrites(const FailingInPlaceWrites&) = delete;
    FailingInPlaceWrites& operator=(const FailingInPlaceWrites&) = delete;
};

TEST(InPlaceWriteFailure, PutsTheOldBytesBackAndSaysWhetherItCould)
{
    struct Case {
        const char* name;
        const std::string& oldText;
        const std::string& newText;
        int failures;  // 1: the new text fails; 2: putting the old bytes back fails too
        bool writeHalf = true;  // false: each failing write changes nothing
    };
    for (const Case& c : {Case{"longerText", kSmallText, kLargeText, 1},
                          Case{"shorterText", kLargeText, kSmallText, 1},
                          Case{"oldBytesCannotBeWrittenBack", kSmallText, kLargeText, 2},
                          Case{"writeBackFailsOnAFileTheWriteNeverChanged", kSmallText, kLargeText, 2, false}}) {
        SCOPED_TRACE(c.name);
        test::TempDir dir, state;
        ::setenv("XDG_STATE_HOME", state.path().c_str(), 1);
        const std::string file = dir.file("TShips.txt");
        test::writeBytes(file, c.oldText);
        hardLinked(dir.path());
        std::string message = "no failure";
        {
            FailingInPlaceWrites failing(c.failures, c.writeHalf);
            try {
                replaceFile(file, c.newText);
            } catch (const Error& e) {
                message = e.what();
            }
        }
        EXPECT_NE(message.find(file), std::string::npos) << message;
        EXPECT_NE(message.find(systemReason(EIO)), std::string::npos) << message;
        // Whether the file is whole is read from it, not guessed from the
        // calls that failed.
        if (c.failures == 1 || !c.writeHalf) {
            EXPECT_NE(message.find("Прежнее содержимое файла восстановлено"), std::string::npos) << message;
            EXPECT_EQ(message.find("испорчен"), std::string::npos) << message;
            EXPECT_TRUE(test::readBytes(file) == c.oldText);
            EXPECT_TRUE(test::readBytes(dir.file("TShips.lnk")) == c.oldText);
            EXPECT_EQ(test::namesIn(dir.path()), (std::set<std::string>{"TShips.txt", "TShips.lnk"}));
        } else {
            // Damaged, and said so: the message names the recovery file,
            // which holds both texts whole. A file with two names keeps it
            // in the state folder, where either name finds it.
            const std::set<std::string> kept = test::namesIn(state.file("vantor-types"));
            ASSERT_EQ(kept.size(), 1u);
            const std::string recovery = state.file("vantor-types/" + *kept.begin());
            EXPECT_NE(message.find("Прежнее содержимое восстановить не удалось"), std::string::npos) << message;
            EXPECT_NE(message.find(recovery), std::string::npos) << message;
            EXPECT_TRUE(test::readBytes(file) != c.oldText) << "the message would be a lie";
            const auto record = RecoveryRecord::parse(test::readBytes(recovery));
            ASSERT_TRUE(record);
            EXPECT_TRUE(record->before() == c.oldText);
            EXPECT_TRUE(record->written() == c.newText);
        }
    }
}

}  // namespace
}  // namespace vt
