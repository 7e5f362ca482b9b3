#include "table/native_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <memory>

#include "table/errors.h"
#include "table/file_io_seam.h"

namespace vt::native {

namespace {

std::int64_t nanoseconds(const timespec& t)
{
    return static_cast<std::int64_t>(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
}

Kind kindOf(mode_t mode)
{
    if (S_ISREG(mode))
        return Kind::Regular;
    if (S_ISDIR(mode))
        return Kind::Folder;
    if (S_ISFIFO(mode))
        return Kind::Fifo;
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return Kind::Device;
    if (S_ISSOCK(mode))
        return Kind::Socket;
    return Kind::Other;
}

Status statusFrom(const struct stat& st)
{
    Status status;
    status.kind = kindOf(st.st_mode);
    status.identity = {static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)};
    status.size = static_cast<std::int64_t>(st.st_size);
    status.modifiedNs = nanoseconds(st.st_mtim);
    status.changedNs = nanoseconds(st.st_ctim);
    status.links = static_cast<std::uint64_t>(st.st_nlink);
    status.owner = st.st_uid;
    status.group = st.st_gid;
    status.mode = st.st_mode & 07777;
    return status;
}

// The names of the extended attributes of an open file, the ACL among them
// (system.posix_acl_access); none on a file system without them.
std::optional<std::vector<std::string>> attributeNames(int fd)
{
    for (;;) {
        const ssize_t size = ::flistxattr(fd, nullptr, 0);
        if (size < 0)
            return errno == ENOTSUP ? std::optional(std::vector<std::string>()) : std::nullopt;
        std::string list(static_cast<std::size_t>(size), '\0');
        const ssize_t got = ::flistxattr(fd, list.data(), list.size());
        if (got < 0 && errno == ERANGE)
            continue;  // an attribute was added meanwhile
        if (got < 0)
            return std::nullopt;
        std::vector<std::string> names;
        for (std::size_t at = 0; at < static_cast<std::size_t>(got);) {
            const std::size_t end = list.find('\0', at);
            names.push_back(list.substr(at, end - at));
            at = end + 1;
        }
        return names;
    }
}

// Gives the new file exactly the extended attributes of the old one, its ACL
// included; false when one of them cannot be carried (one only root may set).
bool carryExtendedAttributes(int fromFd, int toFd)
{
    const auto have = attributeNames(fromFd);
    const auto got = attributeNames(toFd);
    if (!have || !got)
        return false;
    // A default ACL of the folder gives a new file an ACL the old one lacks.
    for (const std::string& name : *got) {
        if (std::find(have->begin(), have->end(), name) == have->end() &&
            ::fremovexattr(toFd, name.c_str()) != 0)
            return false;
    }
    for (const std::string& name : *have) {
        const ssize_t size = ::fgetxattr(fromFd, name.c_str(), nullptr, 0);
        if (size < 0)
            return false;
        std::string value(static_cast<std::size_t>(size), '\0');
        const ssize_t read = ::fgetxattr(fromFd, name.c_str(), value.data(), value.size());
        if (read < 0 || ::fsetxattr(toFd, name.c_str(), value.data(), static_cast<std::size_t>(read), 0) != 0)
            return false;
    }
    return true;
}

// A file system that keeps no owner or mode of its own (FAT; NTFS through
// FUSE) answers a change of them so; every file there shows the same.
bool cannotHold(int error)
{
    return error == ENOSYS || error == EOPNOTSUPP || error == ENOTSUP;
}

}  // namespace

ErrorCode lastError()
{
    return errno;
}

std::string reason(ErrorCode error)
{
    return systemReason(static_cast<int>(error));
}

bool isMissing(ErrorCode error)
{
    return error == ENOENT || error == ENOTDIR;
}

bool isDenied(ErrorCode error)
{
    return error == EACCES || error == EPERM;
}

bool isTaken(ErrorCode error)
{
    return error == EEXIST;
}

ErrorCode heldElsewhere()
{
    return EWOULDBLOCK;
}

ErrorCode missing()
{
    return ENOENT;
}

ErrorCode outOfMemory()
{
    return ENOMEM;
}

bool isSeparator(char c)
{
    return c == '/';
}

bool caseSensitiveNames()
{
    return true;
}

std::optional<Status> statusOf(const std::string& path, ErrorCode& error)
{
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) {
        error = errno;
        return std::nullopt;
    }
    return statusFrom(st);
}

bool entryExists(const std::string& path)
{
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0;
}

bool isLink(const std::string& path)
{
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

std::optional<std::string> resolvedPath(const std::string& path, ErrorCode& error)
{
    char* real = ::realpath(path.c_str(), nullptr);
    if (real == nullptr) {
        error = errno;
        return std::nullopt;
    }
    std::string resolved(real);
    std::free(real);
    return resolved;
}

std::optional<std::vector<std::string>> namesIn(const std::string& folder)
{
    const std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(folder.empty() ? "." : folder.c_str()), ::closedir);
    if (!dir)
        return std::nullopt;
    std::vector<std::string> names;
    while (const dirent* entry = ::readdir(dir.get())) {
        const std::string_view name = entry->d_name;
        if (name != "." && name != "..")
            names.emplace_back(name);
    }
    return names;
}

bool makeFolders(const std::string& folder, ErrorCode& error)
{
    // The first folder that cannot be made tells why: the folders below it
    // are then missing only for that reason.
    int first = 0;
    for (std::size_t slash = folder.find('/', 1); slash != std::string::npos; slash = folder.find('/', slash + 1)) {
        if (::mkdir(folder.substr(0, slash).c_str(), 0700) != 0 && errno != EEXIST && first == 0)
            first = errno;
    }
    if (::mkdir(folder.c_str(), 0700) == 0 || errno == EEXIST)
        return true;
    error = first != 0 ? first : errno;
    return false;
}

std::string environment(const char* name)
{
    const char* value = std::getenv(name);
    return value == nullptr ? std::string() : std::string(value);
}

std::string stateFolder()
{
    const std::string state = environment("XDG_STATE_HOME");
    if (!state.empty() && state[0] == '/')
        return state;
    const std::string home = environment("HOME");
    if (!home.empty() && home[0] == '/')
        return home + "/.local/state";
    return {};
}

std::int64_t nowNs()
{
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    return nanoseconds(now);
}

File::~File()
{
    if (fd_ >= 0)
        ::close(fd_);
}

File::File(File&& other) noexcept : fd_(other.fd_)
{
    other.fd_ = -1;
}

File& File::operator=(File&& other) noexcept
{
    if (this != &other) {
        if (fd_ >= 0)
            ::close(fd_);
        fd_ = other.fd_;
        other.fd_ = -1;
    }
    return *this;
}

File File::open(const std::string& path, Access access, ErrorCode& error)
{
    File file;
    // O_NONBLOCK keeps a FIFO under the name from hanging the open; it is
    // taken off again for the reads and writes.
    const int flags = (access == Access::Read ? O_RDONLY : O_RDWR) | O_CLOEXEC | O_NOCTTY | O_NONBLOCK;
    file.fd_ = ::open(path.c_str(), flags);
    if (file.fd_ < 0) {
        error = errno;
        return file;
    }
    ::fcntl(file.fd_, F_SETFL, ::fcntl(file.fd_, F_GETFL) & ~O_NONBLOCK);
    return file;
}

File File::create(const std::string& path, ErrorCode& error)
{
    File file;
    file.fd_ = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NOCTTY, 0600);
    if (file.fd_ < 0)
        error = errno;
    return file;
}

File File::createNew(const std::string& path, ErrorCode& error)
{
    File file;
    file.fd_ = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW | O_NOCTTY, 0600);
    if (file.fd_ < 0)
        error = errno;
    return file;
}

bool File::valid() const
{
    return fd_ >= 0;
}

bool File::status(Status& status) const
{
    struct stat st {};
    if (::fstat(fd_, &st) != 0)
        return false;
    status = statusFrom(st);
    return true;
}

bool File::lock(bool exclusive, ErrorCode& error)
{
    // NFS refuses an exclusive flock on some descriptors with EBADF, others
    // give ENOLCK or EOPNOTSUPP: only another holder stops the editor.
    if (::flock(fd_, (exclusive ? LOCK_EX : LOCK_SH) | LOCK_NB) != 0 && errno == EWOULDBLOCK) {
        error = EWOULDBLOCK;
        return false;
    }
    return true;
}

bool File::readToEnd(std::string& out)
{
    // Straight into the string for the size the file has now, then on for a
    // file that grows. One byte more than the size leaves room for the read
    // that finds the end, so a file that keeps its size is read without
    // moving the string.
    struct stat st {};
    std::size_t want = ::fstat(fd_, &st) == 0 && st.st_size > 0 ? static_cast<std::size_t>(st.st_size) + 1 : 0;
    std::size_t filled = out.size();
    for (;;) {
        if (filled == out.size())
            out.resize(filled + std::max<std::size_t>(want, 1 << 16));
        const ssize_t n = ::read(fd_, out.data() + filled, out.size() - filled);
        if (n == 0)
            break;
        if (n < 0) {
            if (errno == EINTR)
                continue;
            out.resize(filled);
            return false;
        }
        filled += static_cast<std::size_t>(n);
        want = 0;
    }
    out.resize(filled);
    return true;
}

std::int64_t File::readSome(char* into, std::size_t size)
{
    for (;;) {
        const ssize_t n = ::read(fd_, into, size);
        if (n >= 0 || errno != EINTR)
            return n;
    }
}

bool File::write(std::string_view bytes)
{
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd_, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

std::int64_t File::writeSomeAt(std::uint64_t offset, std::string_view bytes)
{
    for (;;) {
        const std::int64_t n = seam::inPlaceWrite(*this, bytes.data(), bytes.size(), offset);
        if (n >= 0 || errno != EINTR)
            return n;
    }
}

bool File::writeAt(std::uint64_t offset, std::string_view bytes)
{
    while (!bytes.empty()) {
        const std::int64_t n = writeSomeAt(offset, bytes);
        if (n < 0)
            return false;
        bytes.remove_prefix(static_cast<std::size_t>(n));
        offset += static_cast<std::uint64_t>(n);
    }
    return true;
}

int File::descriptor() const
{
    return fd_;
}

bool File::reserve(std::uint64_t size)
{
    const int error = ::posix_fallocate(fd_, 0, static_cast<off_t>(size));
    // A file system that cannot reserve space is written without.
    if (error == 0 || error == EOPNOTSUPP || error == EINVAL)
        return true;
    errno = error;
    return false;
}

bool File::resize(std::uint64_t size)
{
    return ::ftruncate(fd_, static_cast<off_t>(size)) == 0;
}

bool File::sync()
{
    return ::fsync(fd_) == 0;
}

bool File::carryAttributesOf(File& old, const Status& oldStatus)
{
    struct stat now {};
    if (::fstat(fd_, &now) != 0)
        return false;
    if ((now.st_uid != oldStatus.owner || now.st_gid != oldStatus.group) &&
        ::fchown(fd_, oldStatus.owner, oldStatus.group) != 0 && !cannotHold(errno))
        return false;
    // The ACL sets the group bits from its mask; the mode set after it makes
    // the bits, and so the mask, what they were.
    if (!carryExtendedAttributes(old.fd_, fd_))
        return false;
    // After the owner: a change of owner clears the set-id bits.
    if (::fchmod(fd_, oldStatus.mode) == 0)
        return true;
    const int error = errno;
    return cannotHold(error) || (::fstat(fd_, &now) == 0 && (now.st_mode & 07777) == oldStatus.mode);
}

void File::takeNewFileMode()
{
    const mode_t mask = ::umask(0);
    ::umask(mask);
    // A file system without modes gives every file its own; that is kept.
    ::fchmod(fd_, 0666 & ~mask);
}

bool File::close()
{
    const int fd = fd_;
    fd_ = -1;
    return ::close(fd) == 0;
}

bool removeFile(const std::string& path)
{
    return ::unlink(path.c_str()) == 0;
}

bool replaceWith(File&, const std::string& from, const std::string& to, const std::string&, ErrorCode& error)
{
    if (::rename(from.c_str(), to.c_str()) == 0)
        return true;
    error = errno;
    return false;
}

bool renameNoReplace(const std::string& from, const std::string& to, ErrorCode& error)
{
    // A hard link never replaces an existing file.
    if (::link(from.c_str(), to.c_str()) == 0) {
        ::unlink(from.c_str());
        return true;
    }
    // Folders without hard links: a rename that refuses to replace.
    if (errno != EEXIST && ::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
        return true;
    error = errno;
    return false;
}

bool syncFolder(const std::string& folder, ErrorCode& error)
{
    // It allocates nothing, so that it can follow a rename that must not be
    // reported as failed for memory that runs out.
    const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // A folder that may be written but not read cannot be synced; the file is
    // in place all the same.
    if (dir < 0)
        return true;
    // EINVAL: a file system that has nothing to sync for a folder.
    const bool ok = ::fsync(dir) == 0 || errno == EINVAL;
    error = errno;
    ::close(dir);
    return ok;
}

}  // namespace vt::native

namespace vt::seam {

std::int64_t systemInPlaceWrite(native::File& file, const void* bytes, std::size_t size, std::uint64_t offset)
{
    return ::pwrite(file.descriptor(), bytes, size, static_cast<off_t>(offset));
}

}  // namespace vt::seam
