#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace vt {

// What stat tells of a file: which file it is and when it last changed.
struct FileStamp {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::int64_t size = 0;
    std::int64_t modifiedNs = 0;  // mtime
    std::int64_t changedNs = 0;   // ctime, which no program can set back
    bool operator==(const FileStamp&) const = default;
};

// A table file as the editor last read or wrote it, so that a save can tell
// whether another program has changed it since.
struct FileState {
    std::optional<FileStamp> stamp;    // nullopt: there was no file
    std::optional<std::uint64_t> hash;  // of its bytes; nullopt when unknown
    // The file had last changed well before the stamp was taken. A file
    // changed within the same clock tick as the stamp may change again
    // without its stamp showing it, so only a settled stamp is trusted alone.
    bool settled = false;
};

// The stamp of the regular file at `path` (links followed), or nullopt when
// there is none: no file, a folder or a device in its place, or no access.
std::optional<FileStamp> stampOf(const std::string& path);

// The state of a file whose bytes were read just now: `before` is its stamp
// taken before the read, `bytes` what the read gave (nullopt: no file).
FileState stateOfRead(const std::optional<FileStamp>& before, const std::optional<std::string>& bytes);

// The state of the file at `path` now, reading it for its checksum.
FileState stateOf(const std::string& path);

// Whether writing `path` would replace a file other than the one `known`
// describes: a file there now that is another file (device and inode), or
// has other bytes. A file touched without a change of its bytes is the same
// file. When nothing is there, or nothing a save could replace (a folder),
// no one's file is overwritten and the answer is false.
bool changedSince(const FileState& known, const std::string& path);

// What another program has done to the file `known` describes, as a watch
// of the file tells it: nothing (a touch or a write of the same bytes
// included), a change of its bytes or identity (changedSince), or the file
// gone from `path` (removed or renamed away; a folder in its place too).
enum class DiskChange { None, Changed, Gone };
DiskChange diskChangeOf(const FileState& known, const std::string& path);

}  // namespace vt
