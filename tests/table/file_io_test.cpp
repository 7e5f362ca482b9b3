/*
 * Exercises loading, replacing and backing up table files on a real file system, checking bytes,
 * mode, owner, inode and the names left in the folder. Tests work in temporary folders of their
 * own; operations that need another user or a failing system call run in a forked child, which
 * hands its outcome back as text for the parent to check. What must survive an operation is
 * recorded before it runs, and a folder made read-only gets its write permission back once the
 * child has ended.
 */
#include "table/file_io.h"

#include <fcntl.h>
#include <sys/file.h>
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

#include "table/cell_table.h"
#include "table/errors.h"
#include "table/table_reader.h"
#include "table/table_writer.h"
#include "forked_child.h"
#include "temp_dir.h"

namespace vt {
namespace {

namespace fs = std::filesystem;

// Counts direct entries only, a subfolder being one, so a temporary file left behind shows as a
// number one too high.
int entryCount(const std::string& dir)
{
    int n = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(dir))
        ++n;
    return n;
}

struct stat statusOf(const std::string& path)
{
    // lstat describes a link itself, not its target, so this also works on a dangling link. On
    // failure the test is marked failed but goes on with a zeroed struct.
    struct stat st {};
    EXPECT_EQ(::lstat(path.c_str(), &st), 0) << path;
    return st;
}

// The message `action` fails with, or "no failure".
std::string messageOf(const std::function<void()>& action)
{
    // Only Error is turned into text. An exception of another type passes through, so it cannot be
    // mistaken for an orderly refusal.
    try {
        action();
        return "no failure";
    } catch (const Error& e) {
        return e.what();
    }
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
    // Gives back the caller's own table, so the call can stand directly in the arguments of
    // WriteTable; a save of it then yields exactly these 9 bytes.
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
    // 0640 differs from the 0644 that a new file gets under the common umask 022 (0666 & ~022), so
    // a replacement that did not copy the mode would be noticed.
    EXPECT_EQ(fs::status(file).permissions(), fs::perms(0640));
    EXPECT_EQ(entryCount(dir.path()), 1);
}

TEST(ReplaceFile, WritesThroughASymbolicLink)
{
    test::TempDir dir;
    test::writeBytes(dir.file("real.txt"), "old");
    fs::create_symlink(dir.file("real.txt"), dir.file("TShips.txt"));
    replaceFile(dir.file("TShips.txt"), "new");
    // Both checks are needed: renaming a new file over the link's name would give the right bytes
    // under that name, yet destroy the link and leave real.txt old.
    EXPECT_TRUE(fs::is_symlink(dir.file("TShips.txt")));
    EXPECT_EQ(test::readBytes(dir.file("real.txt")), "new");
}

TEST(ReplaceFile, KeepsOwnerGroupAndModeOfFileAndBackupWhenRootSavesAUsersFile)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "only root can give a file to another user";
    test::TempDir dir;
    const std::string file = dir.file("TShips.txt");
    test::writeBytes(file, "old");
    ASSERT_EQ(::chown(file.c_str(), 1000, 1000), 0);
    ASSERT_EQ(::chmod(file.c_str(), 0640), 0);
    // Taken before the save. The old file still exists while its replacement is being made, so a
    // different inode afterwards shows that a new file took over the name.
    const ino_t oldInode = statusOf(file).st_ino;
    // The backup comes before the replacement, as it copies whatever the file holds at that
    // moment.
    ASSERT_TRUE(copyIfAbsent(file, file + ".old"));
    replaceFile(file, "new");
    const struct stat st = statusOf(file);
    const struct stat backup = statusOf(file + ".old");
    EXPECT_EQ(test::readBytes(file), "new");
    EXPECT_EQ(st.st_uid, 1000u);
    EXPECT_EQ(st.st_gid, 1000u);
    // The mask drops the file type bits from st_mode and keeps the permissions with the set-id and
    // sticky bits.
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    EXPECT_NE(st.st_ino, oldInode) << "root can give the new file away, so it takes the old one's place";
    EXPECT_EQ(backup.st_uid, 1000u);
    EXPECT_EQ(backup.st_gid, 1000u);
    EXPECT_EQ(backup.st_mode & 07777, 0640u);
    EXPECT_EQ(entryCount(dir.path()), 2);
}

// Files that a new file cannot stand in for are written in place: the same
// file, with its owner, group, mode and every other name.
struct InPlaceCause {
    // Also becomes part of the test's name, where GoogleTest accepts only letters, digits and
    // underscores.
    const char* name;
    bool unprivileged;  // saved as the user nobody
    // Runs in the parent, before the state to compare with is recorded. An ASSERT inside it marks
    // the test failed but returns only from the function, so the test body goes on.
    std::function<void(const std::string& dir, const std::string& file)> arrange;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of the
// type. Without it a failing case would be printed as raw bytes.
void PrintTo(const InPlaceCause& c, std::ostream* os) { *os << c.name; }

class InPlaceSave : public testing::TestWithParam<InPlaceCause> {};

TEST_P(InPlaceSave, WritesIntoTheFileItself)
{
    const InPlaceCause& c = GetParam();
    if (c.unprivileged && ::geteuid() != 0)
        GTEST_SKIP() << "needs root to arrange files of another user";
    test::TempDir dir;
    const std::string file = dir.file("TShips.txt");
    test::writeBytes(file, "old;\r\nolder;\r\n");
    c.arrange(dir.path(), file);
    // Recorded after arrange, which changes owners, modes and names; those arranged values are
    // what the save must keep.
    const struct stat before = statusOf(file);
    const auto names = test::namesIn(dir.path());

    // The user's own state folder, where the recovery file goes when the
    // table's folder takes no new file.
    test::TempDir state;
    ::chmod(state.path().c_str(), 0777);
    // The child confines the change of user and of the environment, so the parent keeps its rights
    // for the checks and the cleaning up.
    const std::string outcome = test::runInChild({.unprivileged = c.unprivileged}, [&] {
        ::setenv("XDG_STATE_HOME", state.path().c_str(), 1);
        return messageOf([&] { replaceFile(file, "new;\r\n"); });
    });
    ::chmod(dir.path().c_str(), 0700);
    const std::string recoveryFolder = state.file("vantor-types");
    // The folder itself may stay behind after the save; only something in it counts as a leftover.
    EXPECT_TRUE(!fs::exists(recoveryFolder) || fs::is_empty(recoveryFolder)) << "a recovery file was left";

    EXPECT_EQ(outcome, "no failure");
    // The old text has 14 bytes and the new one 6, so writing over it without cutting the file
    // would leave 8 old bytes at the end.
    EXPECT_EQ(test::readBytes(file), "new;\r\n");
    const struct stat after = statusOf(file);
    // The same inode proves that the file was written into; a renamed new file would bring its
    // own.
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_uid, before.st_uid);
    EXPECT_EQ(after.st_gid, before.st_gid);
    EXPECT_EQ(after.st_mode, before.st_mode);
    EXPECT_EQ(test::namesIn(dir.path()), names) << "a temporary file was left";
}

// Serves below as both user and group id. It has to match the user that the unprivileged child
// runs as, or the arranged ownership would not create the intended obstacle.
constexpr uid_t kNobody = 65534;

INSTANTIATE_TEST_SUITE_P(
    Cause, InPlaceSave,
    testing::Values(
        InPlaceCause{"hardLink", false,
                     [](const std::string& dir, const std::string& file) {
                         // The name is added straight to the folder path, so that path must end in
                         // a slash for the link to land inside. With two names for one inode, a
                         // rename would separate them.
                         ASSERT_EQ(::link(file.c_str(), (dir + "other.txt").c_str()), 0);
                     }},
        InPlaceCause{"writableFileInAReadOnlyFolder", true,
                     [](const std::string& dir, const std::string& file) {
                         // The file may be written by its owner, but the folder has no write bit,
                         // so nobody can neither create a new file there nor rename one.
                         ASSERT_EQ(::chown(file.c_str(), kNobody, kNobody), 0);
                         ASSERT_EQ(::chmod(dir.c_str(), 0555), 0);
                     }},
        InPlaceCause{"ownerTheUserCannotGiveAFile", true,
                     [](const std::string& dir, const std::string& file) {
                         // The folder now takes new files from nobody, while the table still
                         // belongs to root and is writable through 0666. A new file would belong
                         // to nobody, who cannot give it to root.
                         ASSERT_EQ(::chown(dir.c_str(), kNobody, kNobody), 0);
                         ASSERT_EQ(::chmod(file.c_str(), 0666), 0);
                     }},
        InPlaceCause{"groupTheUserIsNotIn", true,
                     [](const std::string& dir, const std::string& file) {
                         ASSERT_EQ(::chown(dir.c_str(), kNobody, kNobody), 0);
                         // Here the owner could be matched by a new file, but not group 0: an
                         // ordinary user can give a file only to groups they belong to.
                         ASSERT_EQ(::chown(file.c_str(), kNobody, 0), 0);
                         ASSERT_EQ(::chmod(file.c_str(), 0664), 0);
                     }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(InPlaceSave, TheOtherNameOfAHardLinkSeesTheEdit)
{
    test::TempDir dir;
    const std::string file = dir.file("TShips.txt");
    // The second name lies in another folder, so nothing in the table's own folder hints at it;
    // the save can only tell from the link count.
    const std::string other = dir.file("copy/TShips.txt");
    test::writeBytes(file, "old;\r\n");
    fs::create_directory(dir.file("copy"));
    ASSERT_EQ(::link(file.c_str(), other.c_str()), 0);
    CellTable table;
    WriteTable(edited(table), file, file + ".old", true);
    EXPECT_EQ(test::readBytes(other), "edited;\r\n");
    // The backup must be a separate copy. As one more hard link to the table it would show the
    // edit as well.
    EXPECT_EQ(test::readBytes(file + ".old"), "old;\r\n");
}

// What may stand under a table's name in place of a regular file.
struct Occupant {
    const char* name;
    // Creates the thing under `path`, which must still be free.
    std::function<void(const std::string& path)> place;
    // Searched for as a part of the message, so the words around it may change without touching
    // the cases.
    const char* reason;  // what the message says of it
};

void PrintTo(const Occupant& o, std::ostream* os) { *os << o.name; }

// One list serves both suites, so the table's name and the backup's meet the same obstacles. The
// fifo is the one that can hang: a plain open for reading waits until a writer appears.
const auto kOccupants = testing::Values(
    Occupant{"folder", [](const std::string& path) { fs::create_directory(path); },
             "на месте файла находится папка"},
    Occupant{"danglingLink", [](const std::string& path) { fs::create_symlink(path + ".gone", path); },
             "это символьная ссылка на несуществующий файл"},
    Occupant{"fifo", [](const std::string& path) { ASSERT_EQ(::mkfifo(path.c_str(), 0644), 0); },
             "на месте файла находится именованный канал"},
    Occupant{"linkToADevice", [](const std::string& path) { fs::create_symlink("/dev/null", path); },
             "на месте файла находится устройство"});

// The kind and link target of what stands under `path`, to see it is left alone.
std::string describe(const std::string& path)
{
    // For something that is no link, the overload with an error code gives an empty path where the
    // other one would throw.
    std::error_code noLink;
    const std::string target = fs::read_symlink(path, noLink).string();
    // The order matters: is_empty asks for a file size when given anything but a folder, and a
    // fifo need not have one.
    const bool empty = fs::is_directory(path) && fs::is_empty(path);
    // The whole st_mode goes in, type bits included, so a change of kind shows too. An empty
    // folder with mode 0755 (040755 octal) gives 16877 followed by "empty".
    return std::to_string(statusOf(path).st_mode) + " " + target + (empty ? " empty" : "");
}

class NotARegularFile : public testing::TestWithParam<Occupant> {};

TEST_P(NotARegularFile, IsRefusedByLoadSaveAndBackupWithOneMessageAndLeftAlone)
{
    test::TempDir dir;
    const std::string file = dir.file("TShips.txt");
    GetParam().place(file);
    const std::string before = describe(file);

    const std::string onLoad = messageOf([&] { readWholeFile(file); });
    EXPECT_NE(onLoad.find("«" + file + "»"), std::string::npos) << onLoad;
    EXPECT_NE(onLoad.find(GetParam().reason), std::string::npos) << onLoad;
    // The full texts are compared, so load, save and backup have to word the refusal alike, down
    // to the path they name.
    EXPECT_EQ(messageOf([&] { replaceFile(file, "new;\r\n"); }), onLoad);
    EXPECT_EQ(messageOf([&] { copyIfAbsent(file, file + ".old"); }), onLoad);
    EXPECT_EQ(describe(file), before);
    // Neither a backup nor a temporary file may appear beside the refused name.
    EXPECT_EQ(test::namesIn(dir.path()), std::set<std::string>{"TShips.txt"});
}

INSTANTIATE_TEST_SUITE_P(Occupant, NotARegularFile, kOccupants,
                         [](const auto& info) { return std::string(info.param.name); });

// Something other than a file under the backup's name is no backup: the save
// stops before the table file is touched.
class BackupNameTaken : public testing::TestWithParam<Occupant> {};

TEST_P(BackupNameTaken, StopsTheSaveNamingItAndKeepsTheTableFile)
{
    test::TempDir dir;
    const std::string file = dir.file("TShips.txt");
    const std::string backup = file + ".old";
    test::writeBytes(file, "old;\r\n");
    GetParam().place(backup);
    const std::string before = describe(backup);

    CellTable table;
    // The message must name the backup, not the table, since that is the name the user has to
    // clear.
    const std::string message = messageOf([&] { WriteTable(edited(table), file, backup, true); });
    EXPECT_NE(message.find("«" + backup + "»"), std::string::npos) << message;
    EXPECT_NE(message.find(GetParam().reason), std::string::npos) << message;
    EXPECT_EQ(test::readBytes(file), "old;\r\n");
    EXPECT_EQ(describe(backup), before);
    EXPECT_EQ(test::namesIn(dir.path()), (std::set<std::string>{"TShips.txt", "TShips.txt.old"}));
}

INSTANTIATE_TEST_SUITE_P(Occupant, BackupNameTaken, kOccupants,
                         [](const auto& info) { return std::string(info.param.name); });

TEST(WriteTableBackup, AnExistingBackupOrALinkToOneIsKeptAndTheSaveGoesOn)
{
    for (const bool throughLink : {false, true}) {
        SCOPED_TRACE(throughLink ? "link to a backup" : "backup");
        test::TempDir dir;
        const std::string file = dir.file("TShips.txt");
        const std::string backup = file + ".old";
        test::writeBytes(file, "old;\r\n");
        // Text unlike both the old and the edited table, so an overwritten backup is recognised
        // whichever of the two was put into it.
        test::writeBytes(dir.file("first.txt"), "first;\r\n");
        if (throughLink)
            fs::create_symlink(dir.file("first.txt"), backup);
        else
            fs::rename(dir.file("first.txt"), backup);
        CellTable table;
        WriteTable(edited(table), file, backup, true);
        EXPECT_EQ(test::readBytes(file), "edited;\r\n");
        // Reading follows the link, so with a link this checks that first.txt was not written
        // through it.
        EXPECT_EQ(test::readBytes(backup), "first;\r\n");
        EXPECT_EQ(fs::is_symlink(backup), throughLink);
    }
}

// Only another holder of the lock stops a load or a save: where the file
// system cannot lock, the file is used unlocked.
TEST(FileLock, AFileSystemThatCannotLockStopsNoLoadSaveOrBackup)
{
    for (const int error : {EBADF, ENOLCK, EOPNOTSUPP}) {
        SCOPED_TRACE(std::strerror(error));
        test::TempDir dir;
        const std::string file = dir.file("TShips.txt");
        test::writeBytes(file, "old;\r\n");
        // The return type is spelled out because the branches return both literals and strings,
        // from which none could be deduced.
        const std::string outcome = test::runInChild({.flockError = error}, [&]() -> std::string {
            const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
            // A probe that the forced error is really in effect; otherwise the test would pass on
            // ordinary working locks. The descriptor is closed before the save, since a lock held
            // through it would conflict with other opens even in this process.
            const bool locked = ::flock(fd, LOCK_SH | LOCK_NB) == 0;
            ::close(fd);
            if (locked)
                return "flock still works";
            try {
                copyIfAbsent(file, file + ".old");
                replaceFile(file, "new;\r\n");
                return *readWholeFile(file);
            } catch (const Error& e) {
                return e.what();
            }
        });
        EXPECT_EQ(outcome, "new;\r\n");
        EXPECT_EQ(test::readBytes(file + ".old"), "old;\r\n");
    }
}

TEST(WriteTableFailure, AMissingFolderIsReported)
{
    test::TempDir dir;
    const std::string file = dir.file("gone/TShips.txt");
    CellTable table;
    expectFailure([&] { WriteTable(edited(table), file, file + ".old", true); }, file);
    // The missing folder must not be created on the way to the failure.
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
    // flock treats separate opens as separate holders even within one process, so no child is
    // needed. A shared lock is enough to stop a save, and it lasts until the descriptor is closed
    // after the attempt.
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
    // The table itself could be saved; only the backup's folder is absent. The old bytes
    // afterwards show that the backup is made first and that its failure ends the save.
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
        // Renaming needs write permission on the folder, not on the file, so replacing a read-only
        // file here would succeed unless the save checks the file itself. In the other case the
        // file must be unwritable too, or the save would go through in place.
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
        EXPECT_NE(outcome.find(systemReason(EACCES)), std::string::npos) << outcome;
        EXPECT_EQ(test::readBytes(file), "old;\r\n");
        // A save that is refused makes no backup first.
        EXPECT_EQ(entryCount(dir.path()), 1) << "a backup or another file appeared";
    }
}

TEST(CopyIfAbsent, CopiesBytesAndModeOnlyWhenTheBackupIsMissing)
{
    test::TempDir dir;
    const std::string from = dir.file("a.txt");
    const std::string to = dir.file("a.txt.old");
    // The length is given because a string built from the bare literal would end at the leading
    // zero byte and be empty. These bytes also reveal any text conversion.
    test::writeBytes(from, std::string("\0\r\n\xff", 4));
    ::chmod(from.c_str(), 0600);
    EXPECT_TRUE(copyIfAbsent(from, to));
    EXPECT_EQ(test::readBytes(to), std::string("\0\r\n\xff", 4));
    EXPECT_EQ(fs::status(to).permissions(), fs::perms(0600));

    test::writeBytes(from, "newer");
    EXPECT_FALSE(copyIfAbsent(from, to));
    EXPECT_EQ(test::readBytes(to), std::string("\0\r\n\xff", 4));
    // A source that does not exist is no error: there is nothing to back up, and no empty backup
    // appears, as the count of 2 confirms.
    EXPECT_FALSE(copyIfAbsent(dir.file("missing.txt"), dir.file("missing.txt.old")));
    EXPECT_EQ(entryCount(dir.path()), 2);
}

}  // namespace
}  // namespace vt

namespace vt {
namespace {

// A file system that keeps no owner or mode of its own (a FAT stick, an NTFS
// partition through some drivers) refuses every change of them; all files
// there show the same. That is no reason to refuse a save or a backup,
// through a new file or in place.
TEST(ModelessFileSystem, SavesWithBackupAndInPlaceGoThrough)
{
    for (const int error : {ENOSYS, EOPNOTSUPP, EPERM}) {
        // A second hard link is what forces the save in place; without it the save can use a new
        // file. Both ways try to carry over owner and mode, so each is tried with each error.
        for (const bool inPlace : {false, true}) {
            SCOPED_TRACE(std::string(std::strerror(error)) + (inPlace ? ", in place" : ", new file"));
            test::TempDir dir, state;
            const std::string file = dir.file("TShips.txt");
            test::writeBytes(file, "old;\r\n");
            if (inPlace)
                ::link(file.c_str(), dir.file("TShips.lnk").c_str());
            const std::string outcome = test::runInChild({.modeError = error}, [&] {
                ::setenv("XDG_STATE_HOME", state.path().c_str(), 1);
                CellTable table;
                return messageOf([&] { WriteTable(edited(table), file, file + ".old", true); });
            });
            EXPECT_EQ(outcome, "no failure");
            EXPECT_EQ(test::readBytes(file), "edited;\r\n");
            EXPECT_EQ(test::readBytes(file + ".old"), "old;\r\n");
            // Table and backup make 2, and the second name makes 3 in place; one more would be a
            // leftover temporary or recovery file.
            EXPECT_EQ(entryCount(dir.path()), inPlace ? 3 : 2);
        }
    }
}

// A save in place whose recovery file neither the table's folder nor the
// state folder takes says that rights are missing, not that a file is.
TEST(InPlaceSave, WithNowhereForTheRecoveryFileSaysRightsAreMissing)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to arrange a folder the user may not write";
    test::TempDir dir, home;
    const std::string file = dir.file("TShips.txt");
    test::writeBytes(file, "old;\r\n");
    ::link(file.c_str(), dir.file("TShips.lnk").c_str());
    ::chmod(file.c_str(), 0666);
    // The user may write the table but neither its folder nor the folder
    // above the state folder.
    ::chmod(dir.path().c_str(), 0755);
    ::chmod(home.path().c_str(), 0755);
    // The table is writable but has two names, so the save must go in place and first needs a home
    // for the recovery file. The state folder does not exist and its parent refuses to have it
    // created.
    const std::string outcome = test::runInChild({.unprivileged = true}, [&] {
        ::setenv("XDG_STATE_HOME", home.file("state").c_str(), 1);
        return messageOf([&] { replaceFile(file, "new;\r\n"); });
    });
    // Looking into the absent state folder alone would suggest "no such file", so the text is
    // checked for both places tried and for the denied access.
    EXPECT_NE(outcome.find("ни рядом с файлом, ни в «" + home.file("state/vantor-types") + "»: нет доступа"),
              std::string::npos)
        << outcome;
    EXPECT_NE(outcome.find("Файл не изменён"), std::string::npos) << outcome;
    // The recovery file comes before the first write to the table, so failing to make one leaves
    // the old bytes whole.
    EXPECT_EQ(test::readBytes(file), "old;\r\n");
}

}  // namespace
}  // namespace vt
