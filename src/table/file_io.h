#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace vt {

// Under the name of a table or its backup there may be nothing or a regular
// file, reached through symbolic links if need be. A folder, a FIFO, a device
// or a symbolic link that leads nowhere is refused by every function below
// with one message that names it.

// The whole content of a file, read under a shared advisory lock that does
// not wait. nullopt when the file does not exist; throws vt::Error when it
// exists but cannot be opened, read, or is held by another copy of the editor.
std::optional<std::string> readWholeFile(const std::string& path);

// Hands the new content of a file to `put`, piece by piece.
using ContentWriter = std::function<void(const std::function<void(std::string_view)>& put)>;

// Replaces the content of `path` with what `content` puts; a symbolic link is
// written through to its target. The file keeps its owner, group and
// permission bits: it is written to a new file in the same folder that is
// renamed over it, or, where a new file cannot stand in for it (an owner the
// user cannot give a file, more than one hard link, a folder that takes no
// new file), into the file itself, with the old bytes put back when that
// fails. The old file stays whole when anything fails. Throws vt::Error
// naming the file and the reason.
void replaceFile(const std::string& path, const ContentWriter& content);
void replaceFile(const std::string& path, std::string_view bytes);

// Copies `from` to `to` unless `to` exists. Returns false, doing nothing, when
// a file exists under `to` or `from` does not; throws vt::Error when the copy
// fails or something other than a file stands under `to`.
bool copyIfAbsent(const std::string& from, const std::string& to);

}  // namespace vt
