#include "table/native_file.h"

#include <gtest/gtest.h>

#include <string>

#ifdef _WIN32
#include <windows.h>
#endif

#include "temp_dir.h"

namespace vt::native {
namespace {

using test::TempDir;

// A file with `bytes` under `path`, written the way a save writes one: a new
// file beside it that takes its place.
void put(const std::string& path, std::string_view bytes)
{
    const std::string temp = path + ".new";
    ErrorCode error = 0;
    File file = File::createNew(temp, error);
    ASSERT_TRUE(file.valid()) << reason(error);
    ASSERT_TRUE(file.write(bytes));
    ASSERT_TRUE(file.sync());
    // Open through the replace, as a save keeps its lock.
    ASSERT_TRUE(replaceWith(file, temp, path, path + ".aside", error)) << reason(error);
    ASSERT_TRUE(file.close());
    ASSERT_FALSE(entryExists(path + ".aside"));
}

std::string contentOf(const std::string& path)
{
    ErrorCode error = 0;
    File file = File::open(path, File::Access::Read, error);
    std::string bytes;
    EXPECT_TRUE(file.valid()) << path << ": " << reason(error);
    EXPECT_TRUE(file.valid() && file.readToEnd(bytes));
    return bytes;
}

TEST(NativePaths, SplitAtEverySeparatorOfTheSystem)
{
    struct Case {
        std::string path, folder, name;
    };
    std::vector<Case> cases = {
        {"/types/TShips.txt", "/types", "TShips.txt"},
        {"TShips.txt", ".", "TShips.txt"},
        {"/TShips.txt", "/", "TShips.txt"},
        {"a/b/", "a/b", ""},
    };
#ifdef _WIN32
    cases.push_back({"C:\\Games\\types\\TShips.txt", "C:\\Games\\types", "TShips.txt"});
    cases.push_back({"C:/Games\\types/TShips.txt", "C:/Games\\types", "TShips.txt"});
#else
    // A backslash is a letter of a name on POSIX.
    cases.push_back({"/types/a\\b.txt", "/types", "a\\b.txt"});
#endif
    for (const Case& c : cases) {
        EXPECT_EQ(folderOf(c.path), c.folder) << c.path;
        EXPECT_EQ(fileNameOf(c.path), c.name) << c.path;
    }
}

TEST(NativeFile, NamesInUtf8AndPathsBeyondTheOldLimitWork)
{
    TempDir dir;
    const std::string russian = dir.file("Мои типы.txt");
    // Longer than the 260 characters Win32 takes without the long-path prefix.
    std::string longName(240, 'x');
    longName.append(".txt");
    const std::string longPath = dir.file(longName);
    ASSERT_GT(longPath.size(), 260u);
    for (const std::string* each : {&russian, &longPath}) {
        const std::string& path = *each;
        put(path, "a;\r\n");
        EXPECT_EQ(contentOf(path), "a;\r\n");
        ErrorCode error = 0;
        const std::optional<Status> status = statusOf(path, error);
        ASSERT_TRUE(status) << reason(error);
        EXPECT_EQ(status->kind, Kind::Regular);
        EXPECT_EQ(status->size, 4);
    }
    const std::optional<std::vector<std::string>> names = namesIn(dir.path());
    ASSERT_TRUE(names);
    EXPECT_EQ(std::set<std::string>(names->begin(), names->end()),
              (std::set<std::string>{"Мои типы.txt", longName}));
}

TEST(NativeFile, IdentityTellsFilesApartAndFollowsTheFileNotTheName)
{
    TempDir dir;
    put(dir.file("TShips.txt"), "one");
    put(dir.file("TLaser.txt"), "two");
    ErrorCode error = 0;
    const Status ships = *statusOf(dir.file("TShips.txt"), error);
    const Status laser = *statusOf(dir.file("TLaser.txt"), error);
    // On Windows st_ino is 0 for every file; the file index is not.
    EXPECT_NE(ships.identity, laser.identity);
    EXPECT_NE(ships.identity.index, 0u);
    // The same file by another spelling of its path is the same file.
    const std::string other = dir.path() + "./TShips.txt";
    EXPECT_EQ(statusOf(other, error)->identity, ships.identity);
    // A save puts a new file in place of the old one.
    put(dir.file("TShips.txt"), "three");
    EXPECT_NE(statusOf(dir.file("TShips.txt"), error)->identity, ships.identity);
    EXPECT_EQ(statusOf(dir.path(), error)->kind, Kind::Folder);
}

TEST(NativeFile, LocksKeepCopiesOfTheEditorApartButLetOthersRead)
{
    TempDir dir;
    const std::string path = dir.file("TShips.txt");
    put(path, "a;\r\n");
    ErrorCode error = 0;
    File saving = File::open(path, File::Access::ReadWrite, error);
    File reading = File::open(path, File::Access::Read, error);
    ASSERT_TRUE(saving.valid() && reading.valid());
    ASSERT_TRUE(saving.lock(true, error));
    EXPECT_FALSE(reading.lock(false, error));
    EXPECT_EQ(error, heldElsewhere());
    EXPECT_EQ(reason(error), "файл открыт другой программой");
    // A program that does not lock, as the host program, still reads it.
    EXPECT_EQ(contentOf(path), "a;\r\n");
    saving.close();
    EXPECT_TRUE(reading.lock(false, error));
    File second = File::open(path, File::Access::Read, error);
    EXPECT_TRUE(second.lock(false, error)) << "two readers at once";
}

#ifdef _WIN32
// The host program opens a table without sharing it while it reads it: the
// editor then neither reads nor writes it, and says why.
TEST(NativeFile, AFileOpenedWithoutSharingIsHeldByAnotherProgram)
{
    TempDir dir;
    const std::string path = dir.file("TShips.txt");
    put(path, "a;\r\n");
    const std::wstring wide(path.begin(), path.end());  // the temporary folder's name is ASCII
    const HANDLE host = ::CreateFileW(wide.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(host, INVALID_HANDLE_VALUE);
    ErrorCode error = 0;
    for (const File::Access access : {File::Access::Read, File::Access::ReadWrite}) {
        EXPECT_FALSE(File::open(path, access, error).valid());
        EXPECT_EQ(reason(error), "файл открыт другой программой");
    }
    ::CloseHandle(host);
    EXPECT_EQ(contentOf(path), "a;\r\n");
}
#endif

TEST(NativeFile, ReplaceAndRenameWithoutReplacing)
{
    TempDir dir;
    const std::string target = dir.file("TShips.txt");
    put(target, "old");  // no file there yet: a plain move
    put(target, "new");  // a file there: replaced in one step
    EXPECT_EQ(contentOf(target), "new");

    const std::string temp = dir.file(".TShips.txt.backup");
    ErrorCode error = 0;
    EXPECT_FALSE(File::createNew(target, error).valid());
    EXPECT_TRUE(isTaken(error)) << reason(error);
    File file = File::createNew(temp, error);
    ASSERT_TRUE(file.valid());
    file.write("backup");
    file.close();
    EXPECT_FALSE(renameNoReplace(temp, target, error));
    EXPECT_TRUE(isTaken(error)) << reason(error);
    EXPECT_EQ(contentOf(target), "new");
    EXPECT_TRUE(renameNoReplace(temp, target + ".old", error)) << reason(error);
    EXPECT_EQ(contentOf(target + ".old"), "backup");
    EXPECT_FALSE(entryExists(temp));
    EXPECT_EQ(test::namesIn(dir.path()), (std::set<std::string>{"TShips.txt", "TShips.txt.old"}));
}

TEST(NativeFile, InPlaceWritesReserveAndResize)
{
    TempDir dir;
    const std::string path = dir.file("TShips.txt");
    put(path, "0123456789");
    ErrorCode error = 0;
    File file = File::open(path, File::Access::ReadWrite, error);
    ASSERT_TRUE(file.valid());
    EXPECT_TRUE(file.reserve(20));
    EXPECT_TRUE(file.writeAt(2, "ab"));
    EXPECT_TRUE(file.resize(6));
    EXPECT_TRUE(file.sync());
    file.close();
    EXPECT_EQ(contentOf(path), "01ab45");
}

TEST(NativeFile, MissingFilesAreToldApartFromOtherFailures)
{
    TempDir dir;
    ErrorCode error = 0;
    EXPECT_FALSE(File::open(dir.file("TShips.txt"), File::Access::Read, error).valid());
    EXPECT_TRUE(isMissing(error));
    EXPECT_EQ(reason(error), "нет такого файла или папки");
    EXPECT_FALSE(statusOf(dir.file("no folder/TShips.txt"), error));
    EXPECT_TRUE(isMissing(error));
    EXPECT_FALSE(entryExists(dir.file("TShips.txt")));
    EXPECT_FALSE(namesIn(dir.file("no folder")));
}

}  // namespace
}  // namespace vt::native
