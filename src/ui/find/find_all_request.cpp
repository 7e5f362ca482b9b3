/*
 * Prepares a search of all tables and later joins its failures with the search's own. The shown
 * table is searched right here; for the others only the file is looked up.
 */
#include "ui/find/find_all_request.h"

#include <algorithm>
#include <iterator>
#include <string>

#include "table/errors.h"
#include "workspace/type_catalogue.h"
#include "workspace/workspace.h"

namespace vt::ui {

FindAllRequest makeFindAllRequest(const Workspace& workspace, const CellTable& table, const CellMatcher& matcher)
{
    FindAllRequest request{FolderSearchRequest{matcher, {}, {}, kFolderMatchCap}, {}};
    request.search.shown = searchShownTable(table, workspace.CurrentType(), matcher);
    for (int item = 0; item < kTypeCount; ++item) {
        // The shown table's file may be stale: its cells come from memory.
        if (item == request.search.shown.table)
            continue;
        // Items go up one by one, so the failures come out sorted by table, as mergeFailures
        // needs.
        try {
            request.search.files[item] = workspace.tableFile(std::string(kTypeCatalogue[item].name));
        } catch (const Error& error) {
            request.failures.push_back(TableFailure{item, error.what()});
        }
    }
    return request;
}

std::vector<TableFailure> mergeFailures(std::vector<TableFailure> before, const std::vector<TableFailure>& found)
{
    // Both lists must be sorted by table: 1, 4 and 2 give 1, 2, 4. For equal tables the entry from
    // `before` comes first.
    std::vector<TableFailure> all;
    all.reserve(before.size() + found.size());
    std::merge(std::make_move_iterator(before.begin()), std::make_move_iterator(before.end()), found.begin(),
               found.end(), std::back_inserter(all),
               [](const TableFailure& a, const TableFailure& b) { return a.table < b.table; });
    return all;
}

}  // namespace vt::ui
