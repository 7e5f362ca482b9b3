#pragma once

#include <string>
#include <vector>

#include "cli/cli.h"

namespace vt::cli {

// lint FOLDER|FILE…: the cells that break their column's pattern, one a
// line as `FILE:ROW:COLUMN: reason`, rows and columns as the editor's status
// bar counts them. A folder gives its type tables that exist.
int runLint(const std::vector<std::string>& paths, Output& output);

// diff OLD NEW: the editor's comparison of NEW with OLD, cell by cell.
int runDiff(const std::string& oldPath, const std::string& newPath, Output& output);

// show FILE: the table's lines in UTF-8, one a line, fields as they are.
int runShow(const std::string& path, Output& output);

}  // namespace vt::cli
