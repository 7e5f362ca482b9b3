#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The one place where the file code meets the operating system: POSIX in
// native_file_posix.cpp, Win32 in native_file_win32.cpp. Everything above it
// (what a save does, in which order, what it refuses) is the same on both.
//
// Paths are UTF-8 on both systems; Windows gets them as wide strings at the
// call, with long paths allowed, and takes '/' and '\' alike.

namespace vt::native {

// A system error: errno on POSIX, GetLastError() on Windows.
using ErrorCode = long;

ErrorCode lastError();
// The reason in Russian for the causes a user meets, in the system's own
// words for the rest.
std::string reason(ErrorCode error);

// No file or no folder under that name.
bool isMissing(ErrorCode error);
// No right to do it.
bool isDenied(ErrorCode error);
// The name is taken already.
bool isTaken(ErrorCode error);
// Another program holds the file, so it cannot be read or written now.
ErrorCode heldElsewhere();
// The code of "no such file".
ErrorCode missing();
ErrorCode outOfMemory();

// Separators: '/' on every system, '\' too on Windows.
bool isSeparator(char c);
// The position of the last separator, or npos.
std::size_t lastSeparator(std::string_view path);
std::string fileNameOf(const std::string& path);
// The folder part without its last separator: "." for a bare name.
std::string folderOf(const std::string& path);

// Whether two names that differ only in letter case are two files: not on
// Windows, where TShips.txt finds tships.txt.
bool caseSensitiveNames();

enum class Kind { Regular, Folder, Fifo, Device, Socket, Other };

// Which file a name leads to: device and inode on POSIX, the volume's serial
// number and the file index on Windows, where st_ino is always 0.
struct Identity {
    std::uint64_t volume = 0;
    std::uint64_t index = 0;
    bool operator==(const Identity&) const = default;
};

struct Status {
    Kind kind = Kind::Other;
    Identity identity;
    std::int64_t size = 0;
    std::int64_t modifiedNs = 0;  // last write
    std::int64_t changedNs = 0;   // last change of content or status
    std::uint64_t links = 1;      // names of the file (hard links)
    // The owner, group and permission bits; POSIX only.
    std::uint32_t owner = 0, group = 0, mode = 0;
};

// The status of what `path` leads to, links followed; nullopt with `error`
// set when there is nothing or it cannot be looked at.
std::optional<Status> statusOf(const std::string& path, ErrorCode& error);
// Whether anything stands under the name itself, a link that leads nowhere too.
bool entryExists(const std::string& path);
// Whether the name itself is a symbolic link.
bool isLink(const std::string& path);
// The path with every symbolic link resolved; nullopt with `error` set.
std::optional<std::string> resolvedPath(const std::string& path, ErrorCode& error);
// The names in a folder, without "." and ".."; nullopt when it cannot be listed.
std::optional<std::vector<std::string>> namesIn(const std::string& folder);

// Makes the folder and any folder above it that is missing, private to the
// user where the system has such rights.
bool makeFolders(const std::string& folder, ErrorCode& error);
// The value of an environment variable, as UTF-8; empty when unset.
std::string environment(const char* name);

// The time now, in nanoseconds since 1970, as file times count it.
std::int64_t nowNs();

// An open file, closed when it goes out of scope; its lock goes with it.
class File {
public:
    enum class Access { Read, ReadWrite };

    File() = default;
    ~File();
    File(File&& other) noexcept;
    File& operator=(File&& other) noexcept;
    File(const File&) = delete;
    File& operator=(const File&) = delete;

    // Opens an existing file; invalid with `error` set on failure. A FIFO
    // under the name does not hang the open. Others may go on reading the
    // file, and writing it: what keeps copies of the editor apart is lock().
    static File open(const std::string& path, Access access, ErrorCode& error);
    // Opens the file for reading and writing, making it when missing.
    static File create(const std::string& path, ErrorCode& error);
    // A new, empty file beside `finalPath` in its folder, under a name that
    // starts with "." followed by its file name (so that it can be found and
    // cleared away after a crash); `path` is set to its name.
    static File createBeside(const std::string& finalPath, std::string& path, ErrorCode& error);

    bool valid() const;
    bool status(Status& status) const;
    // Takes a lock without waiting: shared to read, exclusive to write.
    // False with heldElsewhere() when another copy of the editor holds it.
    // A file system that cannot lock stops nothing.
    bool lock(bool exclusive, ErrorCode& error);
    // Reads from the current position to the end, appending to `out`.
    bool readToEnd(std::string& out);
    // Reads up to `size` bytes; the count read, 0 at the end, -1 on failure.
    std::int64_t readSome(char* into, std::size_t size);
    bool write(std::string_view bytes);
    // Writes at `offset` through the seam below.
    bool writeAt(std::uint64_t offset, std::string_view bytes);
    // Makes room for `size` bytes, so that a full disk fails before a byte
    // changes; true where the file system cannot reserve.
    bool reserve(std::uint64_t size);
    bool resize(std::uint64_t size);
    // Puts the data on the disk.
    bool sync();
    // Gives a new file the owner, group and permission bits of `old`; false
    // when it cannot carry them all. Windows keeps these on the replace.
    bool carryOwnership(const Status& old);
    // Gives a new file the permission bits of `old` alone; true where a file
    // has none.
    bool carryMode(const Status& old);
    // Gives a new file the permission bits a new file gets here; true where
    // a file has none.
    bool takeDefaultMode();
    // Closes now and tells whether the close went well.
    bool close();

#ifdef _WIN32
    void* handle() const { return handle_; }
#else
    int descriptor() const;
#endif

private:
#ifdef _WIN32
    void* handle_ = reinterpret_cast<void*>(-1);
#else
    int fd_ = -1;
#endif
};

bool removeFile(const std::string& path);
// Puts the file `from` in the place of `to`, replacing what is there in one
// step: rename on POSIX; ReplaceFileW on Windows, which keeps the replaced
// file's ACLs, attributes and streams, or MoveFileExW where there is none.
bool replaceWith(const std::string& from, const std::string& to, ErrorCode& error);
// Gives the file `from` the name `to` unless `to` is taken (isTaken).
bool renameNoReplace(const std::string& from, const std::string& to, ErrorCode& error);
// Makes a rename or new name in the folder of `path` durable; true where
// the system does that on its own.
bool syncFolderOf(const std::string& path, ErrorCode& error);

}  // namespace vt::native

namespace vt::seam {

// The write through which a file saved in place is written, and its old
// bytes written back after a failure. Tests point it to a write that fails
// half way, which a local disk does not do on demand. Returns the bytes
// written, or -1 with the system's error set.
extern std::int64_t (*nativeInPlaceWrite)(native::File& file, const void* bytes, std::size_t size,
                                    std::uint64_t offset);
std::int64_t systemInPlaceWrite(native::File& file, const void* bytes, std::size_t size, std::uint64_t offset);

}  // namespace vt::seam
