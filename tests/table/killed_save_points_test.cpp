// A save killed at every point where it leaves something on disk, on every
// system: the test program runs itself as the child that saves and dies
// there (SIGKILL, or TerminateProcess on Windows). After each kill the table
// is the old text, the new one, or torn with a whole recovery file that the
// next open finds and finishes; the backup is whole where there is one; and
// after one more save the folder holds only the table, its backup and the
// user's files.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <set>
#include <string>

#ifdef _WIN32
#include <windows.h>
#else
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include "table/file_io.h"
#include "table/file_io_seam.h"
#include "temp_dir.h"

namespace vt {
namespace {

constexpr const char* kPointVariable = "VT_KILL_AT_SAVE_POINT";
constexpr const char* kFolderVariable = "VT_KILLED_SAVE_FOLDER";
constexpr const char* kChildFilter = "--gtest_filter=KilledSaveChild.SavesUntilItsPoint";

// About 40 KB, so that a write in pieces of 4 KB stops at many places.
std::string tableText(const std::string& tag, int rows)
{
    std::string text;
    for (int row = 0; row < rows; ++row)
        text += tag + std::to_string(row) + ";\xca\xee\xf0\xe2\xe5\xf2;381;1335;;3;" + std::string(10, 'x') + ";\r\n";
    return text;
}

const std::string kOld = tableText("old_", 900);
const std::string kNew = tableText("new_", 1000);

int g_pointsLeft = 0;

void killWhenDue()
{
    if (--g_pointsLeft != 0)
        return;
#ifdef _WIN32
    ::TerminateProcess(::GetCurrentProcess(), 9);
#else
    ::raise(SIGKILL);
#endif
}

std::int64_t writeInPieces(native::File& file, const void* bytes, std::size_t size, std::uint64_t offset)
{
    return seam::systemInPlaceWrite(file, bytes, std::min<std::size_t>(size, 4096), offset);
}

void setVariable(const char* name, const std::string& value)
{
#ifdef _WIN32
    ::_putenv_s(name, value.c_str());
#else
    ::setenv(name, value.c_str(), 1);
#endif
}

std::string variable(const char* name)
{
    const char* value = std::getenv(name);
    return value == nullptr ? std::string() : std::string(value);
}

// Runs this test program as the child that saves the table in `folder` and
// dies at save point `point`. True when the save ran to its end first.
bool saveKilledAt(int point, const std::string& folder)
{
    setVariable(kPointVariable, std::to_string(point));
    setVariable(kFolderVariable, folder);
    const std::string filter = kChildFilter;
    bool finished = false;
#ifdef _WIN32
    wchar_t self[MAX_PATH];
    ::GetModuleFileNameW(nullptr, self, MAX_PATH);
    std::wstring command = L"\"" + std::wstring(self) + L"\" " + std::wstring(filter.begin(), filter.end());
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION child{};
    if (::CreateProcessW(self, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &child)) {
        ::WaitForSingleObject(child.hProcess, INFINITE);
        DWORD code = 1;
        ::GetExitCodeProcess(child.hProcess, &code);
        finished = code == 0;
        ::CloseHandle(child.hThread);
        ::CloseHandle(child.hProcess);
    }
#else
    std::fflush(nullptr);
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::execl("/proc/self/exe", "/proc/self/exe", filter.c_str(), "--gtest_brief=1", static_cast<char*>(nullptr));
        ::_exit(127);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    finished = WIFEXITED(status) && WEXITSTATUS(status) == 0;
#endif
    setVariable(kPointVariable, "");
    return finished;
}

// The child: saves with a backup, in pieces, until its point comes.
TEST(KilledSaveChild, SavesUntilItsPoint)
{
    const std::string point = variable(kPointVariable);
    if (point.empty())
        GTEST_SKIP() << "the child of the killed-save test; run by it";
    g_pointsLeft = std::stoi(point);
    seam::savePoint = killWhenDue;
    seam::inPlaceWrite = writeInPieces;
    const std::string folder = variable(kFolderVariable);
    replaceFile(folder + "TShips.txt", [](const auto& put) { put(kNew); }, folder + "TShips.txt.old");
}

struct KilledSave {
    const char* name;
    bool hardLinked;  // a second name makes the save write into the file itself
};

class KilledSavePoints : public testing::TestWithParam<KilledSave> {};

TEST_P(KilledSavePoints, LeaveAWholeTableAndNothingBehindAfterTheNextOpenAndSave)
{
    int points = 0;
    int torn = 0;  // kills that left a torn file, put right by the next open
    for (int point = 1; point < 1000; ++point) {
        SCOPED_TRACE("killed at save point " + std::to_string(point));
        test::StateFolder state;
        test::TempDir dir;
        const std::string table = dir.file("TShips.txt");
        test::writeBytes(table, kOld);
        std::set<std::string> own{"TShips.txt", "TShips.txt.old"};
        if (GetParam().hardLinked) {
            std::filesystem::create_hard_link(test::fsPath(table), test::fsPath(dir.file("Ships-link.txt")));
            own.insert("Ships-link.txt");
        }
        const bool finished = saveKilledAt(point, dir.path());

        if (std::filesystem::exists(test::fsPath(dir.file("TShips.txt.old")))) {
            EXPECT_TRUE(test::readBytes(dir.file("TShips.txt.old")) == kOld) << "a torn backup";
        }
        // The next open: a torn file is always found, and put right.
        const std::string left = test::readBytes(table);
        if (std::optional<UnfinishedSave> save = findUnfinishedSave(table)) {
            const bool tornFile = save->state == UnfinishedSave::State::Torn;
            EXPECT_NE(save->state, UnfinishedSave::State::ChangedSince)
                << "file of " << left.size() << " bytes, the save's texts of " << save->record.before().size()
                << " and " << save->record.written().size() << ", in " << save->recoveryPath;
            torn += tornFile ? 1 : 0;
            finishUnfinishedSave(table, *save, true);
        } else {
            ASSERT_TRUE(left == kOld || left == kNew) << "a torn table without its recovery file";
        }
        const std::string shown = test::readBytes(table);
        ASSERT_TRUE(shown == kOld || shown == kNew) << "the table is torn after the open";
        if (GetParam().hardLinked) {
            EXPECT_TRUE(test::readBytes(dir.file("Ships-link.txt")) == shown);
        }

        replaceFile(table, shown);
        std::set<std::string> names = test::namesIn(dir.path());
        names.insert("TShips.txt.old");
        EXPECT_EQ(names, own) << "a temporary or recovery file was left";
        EXPECT_TRUE(state.recoveryFiles().empty());
        if (finished) {
            EXPECT_TRUE(shown == kNew);
            points = point;
            break;
        }
    }
    // Every step of the save was a place to die at; only a save into the
    // file itself can leave it torn.
    EXPECT_GT(points, GetParam().hardLinked ? 20 : 4);
    if (GetParam().hardLinked) {
        EXPECT_GT(torn, 5);
    } else {
        EXPECT_EQ(torn, 0);
    }
    std::printf("%s: killed at %d points, %d left the file torn\n", GetParam().name, points - 1, torn);
}

INSTANTIATE_TEST_SUITE_P(Path, KilledSavePoints,
                         testing::Values(KilledSave{"throughANewFile", false}, KilledSave{"inPlace", true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vt
