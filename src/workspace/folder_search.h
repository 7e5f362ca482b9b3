#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "table/cell_matcher.h"
#include "workspace/type_catalogue.h"

namespace vt {

class CellTable;

// "Find in all tables": one search over the 47 tables of the types folder,
// the files on disk and the shown table from memory with its unsaved edits.
//
// The shown table is searched on the interface thread (searchShownTable), the
// files may then be searched on a worker thread (searchFolder), which never
// touches the cell table and can be stopped at any time.

inline constexpr std::size_t kFolderMatchCap = 10'000;

// A matching cell: its table (index in kTypeCatalogue) and its row and column
// as the grid shows them (the first line of a file is row 1, columns from 0).
struct FolderMatch {
    int table = 0;
    int row = 0;
    int col = 0;
    std::string text;  // the cell's Windows-1251 bytes

    std::string_view tableName() const { return kTypeCatalogue[table].name; }
    bool operator==(const FolderMatch&) const = default;
};

// A table whose file could not be read; the message names the file and why.
struct TableFailure {
    int table = 0;
    std::string message;
};

// What the shown table adds to the search, copied out of the cell table.
struct ShownTableMatches {
    int table = -1;  // its index in kTypeCatalogue; -1: no table is shown
    std::vector<FolderMatch> matches;  // at most the cap
    std::size_t total = 0;  // all its matching cells
};

// Searches the data cells of the shown table, named `name`. A name that is
// not in the catalogue adds nothing.
ShownTableMatches searchShownTable(const CellTable& table, std::string_view name,
                                   const CellMatcher& matcher, std::size_t cap = kFolderMatchCap);

struct FolderSearchRequest {
    CellMatcher matcher;
    // Per catalogue index, the file to read; none for a table without a file.
    // The file of the shown table is not read.
    std::array<std::optional<std::string>, kTypeCount> files;
    ShownTableMatches shown;
    std::size_t cap = kFolderMatchCap;
};

struct FolderSearchResult {
    // In catalogue order, then by row, then by column; at most the cap.
    std::vector<FolderMatch> matches;
    // Tables that could not be read, in catalogue order.
    std::vector<TableFailure> failures;
    // All matching cells found, also those past the cap.
    std::size_t total = 0;
    bool stopped = false;  // the stop flag ended the search early

    bool cut() const { return total > matches.size(); }
};

// Told the bytes of files scanned so far and the bytes of all files to scan.
using FolderSearchProgress = std::function<void(std::uint64_t done, std::uint64_t total)>;

// Reads and searches the files of the request in catalogue order and puts the
// shown table's matches in its place. A file that does not exist has no
// matches; one that cannot be read adds a failure and the search goes on.
// Safe on any thread; checks `stop` about every megabyte and then returns
// what it has found so far. `progress` is called on the calling thread.
FolderSearchResult searchFolder(const FolderSearchRequest& request, const FolderSearchProgress& progress,
                                const std::atomic<bool>& stop);

}  // namespace vt
