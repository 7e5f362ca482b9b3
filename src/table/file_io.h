#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace vt {

// The whole content of a file, read under a shared advisory lock that does
// not wait. nullopt when the file does not exist; throws vt::Error when it
// exists but cannot be opened, locked or read.
std::optional<std::string> readWholeFile(const std::string& path);

// Hands the new content of a file to `put`, piece by piece.
using ContentWriter = std::function<void(const std::function<void(std::string_view)>& put)>;

// Replaces `path` with what `content` puts, through a new file in the same
// folder that is renamed over it, keeping the old file's permission bits. The
// old file stays whole when anything fails. Throws vt::Error naming the file
// and the reason.
void replaceFile(const std::string& path, const ContentWriter& content);
void replaceFile(const std::string& path, std::string_view bytes);

// Copies `from` to `to` unless `to` exists. Returns false, doing nothing, when
// `to` exists or `from` does not; throws vt::Error when the copy fails.
bool copyIfAbsent(const std::string& from, const std::string& to);

}  // namespace vt
