#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace vt::cli {

// The command line's words as UTF-8, without the program's name. On Windows
// they are taken from the wide command line, so that any folder name comes
// through whatever the code page.
std::vector<std::string> utf8Arguments(int argc, char** argv);

// Writes UTF-8 text to the standard output or error. Linux gets the UTF-8
// bytes; on Windows a console gets the characters themselves and a file or
// pipe the console's code page. False when not every byte was written (a
// full disk, a closed pipe).
bool writeOut(std::string_view utf8);
bool writeErr(std::string_view utf8);

}  // namespace vt::cli
