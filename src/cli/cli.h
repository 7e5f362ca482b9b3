#pragma once

#include <string>
#include <vector>

namespace vt::cli {

// What the command line tool prints: UTF-8 text for the standard output and
// the standard error, which the console layer turns into what the system's
// console shows.
struct Output {
    std::string out;
    std::string err;
};

// Exit codes, as scripts read them.
inline constexpr int kExitOk = 0;
// check: a save would change a table; find: no cell matched.
inline constexpr int kExitFound = 1;
// A wrong command line, a folder that is not there or a table that cannot be read.
inline constexpr int kExitTrouble = 2;

// Runs the command line `args` (UTF-8, without the program's name).
int runCli(const std::vector<std::string>& args, Output& output);

}  // namespace vt::cli
