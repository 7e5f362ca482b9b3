// A load that fails changes nothing: the shown table, its edits, the folder,
// the names and the check mark stay as they were, and the message names the
// file and the reason. Once a failed load left an empty table tied to the
// file's name, and the next «Да» wrote that empty table over the file.

#include <fcntl.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <ostream>
#include <string>
#include <tuple>

#include "table/errors.h"
#include "table/forked_child.h"
#include "workspace/workspace_fixture.h"

#if defined(__SANITIZE_ADDRESS__)
#define VT_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VT_ADDRESS_SANITIZER 1
#endif
#endif

namespace vt {
namespace {

namespace fs = std::filesystem;
using namespace test;

// Undoes what a cause did to the file.
using Mend = std::function<void()>;

struct Cause {
    const char* name;
    bool unprivileged;  // the child runs as the user nobody
    bool memoryLimit;   // the child may take only a little more memory
    std::function<Mend(const std::string& dir, const std::string& victim)> breakIt;
    const char* reason;  // what the message says after the file; nullptr: the system's words
};

void PrintTo(const Cause& c, std::ostream* os) { *os << c.name; }

Mend makeFolder(const std::string&, const std::string& victim)
{
    fs::remove(victim);
    fs::create_directory(victim);
    return [victim] {
        fs::remove(victim);
        writeBytes(victim, kLaserText);
    };
}

// Readable by no one but root, with everything else open to the user nobody
// so that «Да» can still save TShips.txt.
Mend makeUnreadable(const std::string& dir, const std::string& victim)
{
    for (const std::string& folder : {dir, dir + "other/"})
        ::chmod(folder.c_str(), 0777);
    ::chmod((dir + "TShips.txt").c_str(), 0666);
    ::chmod(victim.c_str(), 0);
    return [victim] { ::chmod(victim.c_str(), 0644); };
}

// Another copy of the editor writing it holds an exclusive lock.
Mend lockFile(const std::string&, const std::string& victim)
{
    const int fd = ::open(victim.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0 || ::flock(fd, LOCK_EX) != 0)
        ADD_FAILURE() << "cannot lock " << victim;
    return [fd] { ::close(fd); };
}

// A file of `size` bytes that takes no disk.
std::function<Mend(const std::string&, const std::string&)> sparseFileOf(off_t size)
{
    return [size](const std::string&, const std::string& victim) -> Mend {
        if (::truncate(victim.c_str(), size) != 0)
            ADD_FAILURE() << "cannot grow " << victim;
        return [victim] { writeBytes(victim, kLaserText); };
    };
}

// Lets the process take 512 MB more address space than it has now.
bool limitMemory()
{
    std::FILE* statm = std::fopen("/proc/self/statm", "r");
    unsigned long pages = 0;
    const bool read = statm != nullptr && std::fscanf(statm, "%lu", &pages) == 1;
    if (statm != nullptr)
        std::fclose(statm);
    if (!read)
        return false;
    const rlim_t limit = pages * static_cast<rlim_t>(::sysconf(_SC_PAGESIZE)) + (rlim_t{512} << 20);
    const rlimit r{limit, limit};
    return ::setrlimit(RLIMIT_AS, &r) == 0;
}

const Cause kCauses[] = {
    {"fileIsAFolder", false, false, makeFolder, nullptr},
    {"unreadable", true, false, makeUnreadable, nullptr},
    {"lockedByAnotherEditor", false, false, lockFile, nullptr},
    // Within the size a table may have, but larger than the memory the child
    // may take.
    {"memoryRunsOut", false, true, sparseFileOf(off_t{900} << 20), "не хватает памяти"},
    // Refused by its size before a byte is read: reading 30 GB would take
    // minutes, and the memory limit would say the wrong thing.
    {"tooLargeForATable", false, true, sparseFileOf(off_t{30} << 30),
     "файл слишком велик для таблицы типов: его размер 30 ГБ, а таблица может занимать не больше 1 ГБ"},
};

// The three ways to a load: the open dialog, «Нет» and «Да» after a pick.
enum class Route { open, no, yes };

const char* routeName(Route route)
{
    switch (route) {
    case Route::open: return "open";
    case Route::no: return "no";
    case Route::yes: return "yes";
    }
    return "";
}

void PrintTo(Route route, std::ostream* os) { *os << routeName(route); }

class FailedLoad : public WorkspaceTest, public testing::WithParamInterface<std::tuple<Route, Cause>> {
protected:
    Route route() const { return std::get<0>(GetParam()); }
    const Cause& cause() const { return std::get<1>(GetParam()); }

    // The table the failing load reads: the open dialog's pick in another
    // folder, or the picked TLaser of the open folder.
    std::string victim() const
    {
        return route() == Route::open ? file("other/TLaser.txt") : file("TLaser.txt");
    }

    void act()
    {
        switch (route()) {
        case Route::open: ws.open(victim()); break;
        case Route::no: ws.CancelBtnClick(); break;
        case Route::yes: ws.OKBtnClick(); break;
        }
    }
};

TEST_P(FailedLoad, ChangesNothingAndSaysWhy)
{
#ifdef VT_ADDRESS_SANITIZER
    if (cause().memoryLimit)
        GTEST_SKIP() << "the address sanitizer needs more address space than the limit leaves";
#endif
    fs::create_directory(file("other"));
    writeBytes(file("other/TLaser.txt"), kLaserText);
    openShips();
    ws.SelectType(itemOf(route() == Route::open ? "TGates" : "TLaser"));
    table.SetCells(0, 1, "edited");
    const std::string edited = shownText();

    // After «Да» the save has happened and the prompt is gone; only the
    // switch failed.
    Snapshot expected = snapshot();
    expected.shown = route() != Route::yes;
    const int saves = route() == Route::yes ? 1 : 0;
    const std::string savedShips = route() == Route::yes ? edited : std::string(kShipsText);

    const Mend mend = cause().breakIt(dir.path(), victim());
    ChildLimits limits;
    limits.unprivileged = cause().unprivileged;
    const std::string report = runInChild(limits, [&]() -> std::string {
        if (cause().memoryLimit && !limitMemory())
            return "child: cannot limit the memory";
        try {
            act();
            return "loaded";
        } catch (const Error& e) {
            const bool kept = snapshot() == expected && ui.loads == 1 && ui.saves == saves;
            return std::string(kept ? "kept" : "changed") + "\n" + e.what();
        }
    });
    mend();

    const auto newline = report.find('\n');
    ASSERT_NE(newline, std::string::npos) << report;
    EXPECT_EQ(report.substr(0, newline), "kept");
    const std::string message = report.substr(newline + 1);
    const std::string named = "«" + victim() + "»: ";
    const auto at = message.find(named);
    ASSERT_NE(at, std::string::npos) << message;
    const std::string reason = message.substr(at + named.size());
    if (cause().reason != nullptr)
        EXPECT_NE(reason.find(cause().reason), std::string::npos) << message;
    else
        EXPECT_GE(reason.size(), 5u) << message;
    EXPECT_EQ(fileBytes(file("TShips.txt")), savedShips);
    EXPECT_EQ(fileBytes(file("TLaser.txt")), kLaserText);

    // Mended, the same answer loads the table. (The child's save changed
    // TShips.txt behind this process's back, so overwriting is allowed.)
    ui.overwrite = true;
    act();
    EXPECT_EQ(ws.CurrentType(), "TLaser");
    EXPECT_EQ(ui.checkedName(), "TLaser");
    EXPECT_EQ(shownText(), kLaserText);
}

INSTANTIATE_TEST_SUITE_P(Route, FailedLoad,
                         testing::Combine(testing::Values(Route::open, Route::no, Route::yes),
                                          testing::ValuesIn(kCauses)),
                         [](const auto& info) {
                             return std::string(routeName(std::get<0>(info.param))) + "_" +
                                    std::get<1>(info.param).name;
                         });

// As it happened: TShips.txt held by another copy of the editor at start-up,
// then «Да» on another pick, left two bytes where there were 26.
TEST_F(WorkspaceTest, ALockedTableIsNeverSavedOverAfterItsLoadFailed)
{
    const std::string ships = "TS;1;\r\nTS;2;\r\nTS;3;\r\nab;\r\n";
    ASSERT_EQ(ships.size(), 26u);
    writeBytes(file("TShips.txt"), ships);
    const Snapshot start = snapshot();
    const Mend unlock = lockFile(dir.path(), file("TShips.txt"));

    EXPECT_THROW(openShips(), Error);
    EXPECT_EQ(snapshot(), start);
    ws.SelectType(itemOf("TLaser"));
    EXPECT_THROW(ws.OKBtnClick(), Error);  // no folder is open to save into
    unlock();

    EXPECT_EQ(fileBytes(file("TShips.txt")), ships);
    openShips();
    EXPECT_EQ(shownText(), ships);
}

// A types folder that vanished (a disk taken out, a share unmounted, the
// folder renamed) is no new table: the load, and the save as well, names the
// folder and the table shown stays, edits and all.
TEST_F(WorkspaceTest, AVanishedFolderIsAnErrorNamingItAndTheShownTableStays)
{
    openShips();
    table.SetCells(0, 1, "edited");
    const std::string folder = dir.path().substr(0, dir.path().size() - 1);
    ws.SelectType(itemOf("TLaser"));
    const Snapshot before = snapshot();
    fs::rename(folder, folder + "-away");
    for (const auto& load : {std::function<void()>([&] { ws.OKBtnClick(); }),
                             std::function<void()>([&] { ws.CancelBtnClick(); }),
                             std::function<void()>([&] { ws.switchTo(itemOf("TGates")); }),
                             std::function<void()>([&] { ws.open(file("TShips.txt")); })}) {
        try {
            load();
            ADD_FAILURE() << "loaded from a folder that is gone";
        } catch (const Error& e) {
            EXPECT_NE(std::string(e.what()).find("папка «" + folder + "» не найдена"), std::string::npos)
                << e.what();
        }
        EXPECT_EQ(snapshot(), before);
    }
    fs::rename(folder + "-away", folder);
    ws.CancelBtnClick();
    EXPECT_EQ(shownText(), kLaserText);
}

// A missing file is how a new table starts: it loads empty without a word.
TEST_F(WorkspaceTest, AMissingFileLoadsAsANewEmptyTable)
{
    openShips();
    fs::remove(file("TLaser.txt"));
    ws.SelectType(itemOf("TLaser"));
    ws.CancelBtnClick();
    EXPECT_EQ(ws.CurrentType(), "TLaser");
    EXPECT_EQ(ui.checkedName(), "TLaser");
    EXPECT_EQ(table.RowCount(), 2);
    // Its one empty row is no line of a file: saved untouched, it stays empty.
    EXPECT_EQ(shownText(), "");
    EXPECT_FALSE(fs::exists(file("TLaser.txt")));
}

}  // namespace
}  // namespace vt
