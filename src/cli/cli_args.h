#pragma once

#include <string>
#include <vector>

namespace vt::cli {

inline constexpr const char* kProgramName = "vantor-types-cli";

// A command line taken apart: the command, its words and its options.
struct Arguments {
    bool help = false;
    bool version = false;
    std::string command;             // "check", "find", "lint", "diff" or "show"
    std::vector<std::string> words;  // the command's folders, files and text
    bool matchCase = false;
    bool wholeCell = false;
    bool regex = false;  // find: TEXT is a regular expression
};

// Options may stand anywhere after the command; "--" ends them, so that a
// TEXT may begin with "-". Throws vt::Error with a message in Russian for an
// unknown option, a missing or unknown command or a wrong number of words.
Arguments parseArguments(const std::vector<std::string>& args);

// The text of --help.
std::string helpText();

}  // namespace vt::cli
