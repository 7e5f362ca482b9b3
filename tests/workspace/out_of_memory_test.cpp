// Memory that runs out in a save, a backup or a search of all tables: the
// failure names the file and says so in Russian, and nothing is lost. Every
// allocation of the action is made to fail in turn.

#include <gtest/gtest.h>

#include <atomic>
#include <new>
#include <string>

#include "table/errors.h"
#include "table/failing_allocation.h"
#include "workspace/folder_search.h"
#include "workspace/workspace_fixture.h"

namespace vt {
namespace {

using namespace test;

const std::string kOutOfMemory = "не хватает памяти";

// No word of the library's own ("std::bad_alloc") and a Russian reason.
void expectRussianNaming(const std::string& message, const std::string& file)
{
    EXPECT_NE(message.find("«" + file + "»"), std::string::npos) << message;
    EXPECT_NE(message.find(kOutOfMemory), std::string::npos) << message;
    EXPECT_EQ(message.find("std::"), std::string::npos) << message;
}

TEST_F(WorkspaceTest, ASaveOrBackupThatRunsOutOfMemorySaysSoAndKeepsFileEditsAndPrompt)
{
    openShips();
    ws.N3Click();
    table.SetCells(0, 1, "edited");
    const std::string edited = shownText();
    const Snapshot before = snapshot();

    long failed = 0;
    for (long n = 0;; ++n) {
        SCOPED_TRACE("allocation " + std::to_string(n) + " fails");
        std::string message;
        try {
            FailingAllocation failing(n);
            ws.saveShown();
        } catch (const Error& e) {
            message = e.what();
        }
        if (message.empty())
            break;
        ++failed;
        ASSERT_EQ(snapshot(), before);
        // Either the backup or the table, each named as what failed.
        const bool backup = message.find("резервную копию") != std::string::npos;
        expectRussianNaming(message, backup ? file("TShips.txt.old") : file("TShips.txt"));
        EXPECT_EQ(fileBytes(file("TShips.txt")), kShipsText);
    }
    EXPECT_GT(failed, 3);
    EXPECT_EQ(fileBytes(file("TShips.txt")), edited);
    EXPECT_EQ(fileBytes(file("TShips.txt.old")), kShipsText);
}

TEST_F(WorkspaceTest, ASearchOfAllTablesThatRunsOutOfMemoryNamesTheTableItCouldNotRead)
{
    FolderSearchRequest request{CellMatcher("1", SearchOptions{false, false}), {}, {}, kFolderMatchCap};
    for (const char* name : {"TShips", "TLaser", "TGates"})
        request.files[itemOf(name)] = file(std::string(name) + ".txt");
    const std::atomic<bool> stop{false};

    int namedFailures = 0;
    for (long n = 0;; ++n) {
        SCOPED_TRACE("allocation " + std::to_string(n) + " fails");
        FolderSearchResult result;
        try {
            FailingAllocation failing(n);
            result = searchFolder(request, nullptr, stop);
        } catch (const std::bad_alloc&) {
            // Outside the reading of a table: the window says the search
            // stopped for want of memory.
            continue;
        }
        if (result.failures.empty()) {
            EXPECT_EQ(result.total, 3u);  // s1, l1, g1
            break;
        }
        for (const TableFailure& failure : result.failures) {
            ++namedFailures;
            expectRussianNaming(failure.message, *request.files[failure.table]);
        }
    }
    EXPECT_GT(namedFailures, 0);
}

}  // namespace
}  // namespace vt
