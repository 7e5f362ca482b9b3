#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// What the file code asks of the operating system, one small operation at a
// time: POSIX in native_file_posix.cpp, Win32 in native_file_win32.cpp. The
// save itself (its order of steps, its recovery file, what it refuses and
// what it tells) is written once above this, in file_io.cpp; only what
// truly differs between the systems is answered here: owners, modes, ACLs
// and extended attributes, the state folder, and the replace call.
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
// The user's folder for state kept between runs: $XDG_STATE_HOME (by default
// ~/.local/state) on POSIX, %LOCALAPPDATA% on Windows; empty when unknown.
std::string stateFolder();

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
    // Makes a new, empty file, private to the user, for reading and writing;
    // invalid with isTaken(error) when the name is taken.
    static File createNew(const std::string& path, ErrorCode& error);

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
    // Writes at `offset` through the in-place seam (file_io_seam.h): once,
    // giving the count written or -1; or all of `bytes`.
    std::int64_t writeSomeAt(std::uint64_t offset, std::string_view bytes);
    bool writeAt(std::uint64_t offset, std::string_view bytes);
    // Makes room for `size` bytes, so that a full disk fails before a byte
    // changes; true where the file system cannot reserve.
    bool reserve(std::uint64_t size);
    bool resize(std::uint64_t size);
    // Puts the data on the disk.
    bool sync();
    // Gives this new file the owner, group, permission bits, ACL and
    // extended attributes of the file `old` (status `oldStatus`), as far as
    // the file system holds them: one it cannot hold (FAT, NTFS under Linux)
    // is no loss, as the old file has none either. False when one it holds
    // cannot be given (only root gives a file away). On Windows the replace
    // carries the ACL, attributes and streams, and fails where it cannot.
    bool carryAttributesOf(File& old, const Status& oldStatus);
    // Gives this new file the permission bits a new file gets here, where the
    // file system holds them.
    void takeNewFileMode();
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
// Puts the file `from` (open as `file`, which holds its lock) in the place
// of `to` in one step, with the data and the name on the disk: rename on
// POSIX; on Windows ReplaceFileW, which keeps the replaced file's ACL,
// attributes and streams or fails, with `aside` (a free name in the folder)
// holding the old file meanwhile, or MoveFileExW where there is no file yet.
// `file` stays open and locked, for reading only where the replace needs
// that. On failure both files keep their names where the system allows; the
// caller looks at the name `to` before it removes `from`.
bool replaceWith(File& file, const std::string& from, const std::string& to, const std::string& aside,
                 ErrorCode& error);
// Gives the file `from` the name `to` unless `to` is taken (isTaken).
bool renameNoReplace(const std::string& from, const std::string& to, ErrorCode& error);
// Makes a rename or new name in `folder` durable; true where there is
// nothing to flush or the folder may not be opened for it.
bool syncFolder(const std::string& folder, ErrorCode& error);

}  // namespace vt::native
