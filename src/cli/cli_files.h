#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace vt::cli {

bool isFolder(const std::string& utf8);

// The folder as the table files are named from it: with its separator.
// Throws vt::Error when it is not a folder.
std::string typesFolder(std::string folder);

// The bytes of a table file, read whole; nullopt when there is no such file.
// Throws vt::Error naming the file when it cannot be read.
std::optional<std::string> readTableFileIfThere(const std::string& path);
// The same, where a missing file is an error too.
std::string readTableFile(const std::string& path);

// A cell or a line in UTF-8 for a line of output that a script splits: a
// tab, NUL, CR or LF as \t, \0, \r, \n, and a backslash as \\, so every
// byte of the text reads back one way.
std::string escapedText(std::string_view bytes);

}  // namespace vt::cli
