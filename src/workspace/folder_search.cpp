/*
 * Collects matching cells table by table in catalogue order, taking the shown table's from a copy
 * made beforehand and the others' from their files. Listing and counting are kept apart: the list
 * ends at the cap while the totals go on. The scan of a file calls back to list a match, to report
 * progress and to learn of a stop request. A file that cannot be read or scanned adds a failure,
 * and the loop goes on to the next.
 */
#include "workspace/folder_search.h"

#include <algorithm>
#include <cerrno>
#include <new>

#include "table/cell_search.h"
#include "table/cell_table.h"
#include "table/errors.h"
#include "table/file_buffer.h"
#include "table/file_text.h"
#include "table/native_file.h"
#include "table/table_text_search.h"

namespace vt {

namespace {

// The size only weighs the progress, so a missing file or a folder counts as 0 here and is left
// for the read to deal with.
std::uint64_t fileSize(const std::string& path)
{
    native::ErrorCode error = 0;
    const std::optional<native::Status> st = native::statusOf(path, error);
    return st && st->kind == native::Kind::Regular ? static_cast<std::uint64_t>(st->size) : 0;
}

// The list of matches, in the order they are added, up to the cap.
class MatchList {
public:
    MatchList(FolderSearchResult& result, std::size_t cap) : result_(result), cap_(cap) {}

    bool full() const { return result_.matches.size() >= cap_; }
    // False once the list is full: later matches are only counted.
    bool add(int table, int row, int col, std::string_view text)
    {
        if (full())
            return false;
        result_.matches.push_back(FolderMatch{table, row, col, std::string(text)});
        // The call that fills the last place already returns false: with a cap of 2, the second
        // match is stored and the caller learns at once that the list is full.
        return !full();
    }

private:
    FolderSearchResult& result_;
    std::size_t cap_;
};

}  // namespace

ShownTableMatches searchShownTable(const CellTable& table, std::string_view name,
                                   const CellMatcher& matcher, std::size_t cap)
{
    ShownTableMatches shown;
    const std::optional<int> index = findType(name);
    // The index stays -1, which equals no catalogue index, so searchFolder then leaves out no file
    // on the shown table's account.
    if (!index)
        return shown;
    shown.table = *index;
    forEachMatchingCell(table, matcher, [&](CellPos pos, std::string_view text) {
        if (shown.matches.size() < cap)
            shown.matches.push_back(FolderMatch{*index, pos.row, pos.col, std::string(text)});
        ++shown.total;
        // Going on past the cap keeps the total complete: with a cap of 2 and 5 matching cells, 2
        // are listed and the total is 5.
        return true;
    });
    return shown;
}

FolderSearchResult searchFolder(const FolderSearchRequest& request, const FolderSearchProgress& progress,
                                const std::atomic<bool>& stop)
{
    FolderSearchResult result;
    MatchList list(result, request.cap);
    auto isRead = [&](int table) { return table != request.shown.table && request.files[table].has_value(); };

    // Progress counts the sizes the files had before the search began.
    std::array<std::uint64_t, kTypeCount> sizes{};
    std::uint64_t totalBytes = 0;
    for (int table = 0; table < kTypeCount; ++table) {
        if (isRead(table))
            totalBytes += sizes[table] = fileSize(*request.files[table]);
    }
    std::uint64_t doneBytes = 0;  // of the tables finished
    auto report = [&](std::uint64_t done) {
        if (progress)
            progress(std::min(done, totalBytes), totalBytes);
    };
    report(0);

    FileBuffer buffer;
    for (int table = 0; table < kTypeCount; ++table) {
        // Relaxed order is enough, as the flag announces no other data to this thread.
        if (stop.load(std::memory_order_relaxed)) {
            result.stopped = true;
            break;
        }
        if (table == request.shown.table) {
            for (const FolderMatch& match : request.shown.matches) {
                if (!list.add(match.table, match.row, match.col, match.text))
                    break;
            }
            // Taken from the full count, since the copied list may be cut at its cap and the loop
            // above may end early.
            result.total += request.shown.total;
            continue;
        }
        if (!isRead(table))
            continue;
        std::optional<std::string_view> bytes;
        try {
            bytes = buffer.read(*request.files[table], FileText::kMaxBytes);
        } catch (const Error& error) {
            result.failures.push_back(TableFailure{table, error.what()});
        }
        if (bytes) {
            TextScanHooks hooks;
            std::size_t listed = 0;
            hooks.onCell = [&](const TextCellMatch& match) {
                ++listed;
                return list.add(table, match.row, match.col, match.text);
            };
            hooks.checkpoint = [&](std::size_t scanned) {
                // A file that has grown counts for no more than its planned size: with 100 planned
                // and 130 scanned it adds 100, so the report after the table does not go
                // backwards.
                report(doneBytes + std::min<std::uint64_t>(scanned, sizes[table]));
                return !stop.load(std::memory_order_relaxed);
            };
            TextScanOutcome outcome;
            try {
                outcome = scanTableText(*bytes, request.matcher, hooks);
            } catch (const std::bad_alloc&) {
                // The throw leaves outcome unassigned, so the count kept by onCell stands in;
                // without it the total could fall below the length of the list.
                outcome.matches = listed;
                // The matches found so far stay listed; the table is named
                // among those not searched through.
                result.failures.push_back(TableFailure{
                    table, "Не удалось просмотреть файл «" + *request.files[table] + "»: " + systemReason(ENOMEM)});
            }
            // Added before the stop is acted on, so that matches listed from a half-scanned table
            // are in the total too.
            result.total += outcome.matches;
            if (outcome.stopped) {
                result.stopped = true;
                break;
            }
        }
        // Added for a missing or failed file as well, so that the progress still reaches its
        // total.
        doneBytes += sizes[table];
        report(doneBytes);
    }
    return result;
}

}  // namespace vt
