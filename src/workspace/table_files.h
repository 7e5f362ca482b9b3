#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace vt {

inline constexpr std::string_view kTableExtension = ".txt";
inline constexpr std::string_view kBackupExtension = ".old";

// Letters compared without regard to case, as Windows compares file names;
// the table names are plain ASCII.
bool equalIgnoringCase(std::string_view a, std::string_view b);

// The catalogue index of the table whose file `fileName` names: a table's
// name followed by ".txt", compared without regard to case.
std::optional<int> tableOfFileName(std::string_view fileName);

// The file of the table `name` in `folder` (which ends with its separator):
// - `name`.txt when a file of that exact name exists;
// - else the one file whose name is `name`.txt ignoring case (folders copied
//   from Windows, where TSHIPS.TXT and TShips.txt are one file);
// - else `name`.txt, where a new table is created.
// Throws vt::Error naming the files when several names match ignoring case
// and none exactly: which one holds the table cannot be told.
std::string tableFilePath(const std::string& folder, std::string_view name);

// The backup of a table file: its own name followed by ".old".
std::string backupPathOf(const std::string& tableFile);

}  // namespace vt
