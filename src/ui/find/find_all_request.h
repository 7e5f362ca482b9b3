#pragma once

#include <vector>

#include "table/cell_matcher.h"
#include "workspace/folder_search.h"

namespace vt {
class CellTable;
class Workspace;
}  // namespace vt

namespace vt::ui {

// One search of all tables, ready to run: the files to read and the shown
// table's matches, plus the tables whose file could not even be named.
struct FindAllRequest {
    FolderSearchRequest search;
    std::vector<TableFailure> failures;  // in catalogue order
};

// Searches the shown table (CurrentType, from memory with its unsaved edits)
// on the calling thread and names the file of every other table of the open
// folder. A table whose name matches several files ignoring case is a
// failure; the others are still searched.
FindAllRequest makeFindAllRequest(const Workspace& workspace, const CellTable& table, const CellMatcher& matcher);

// The request's own failures and the search's, in catalogue order.
std::vector<TableFailure> mergeFailures(std::vector<TableFailure> before, const std::vector<TableFailure>& found);

}  // namespace vt::ui
