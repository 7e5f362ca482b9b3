#include "table/file_io.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "table/errors.h"
#include "table/file_io_seam.h"

namespace vt {

namespace seam {
ssize_t (*inPlaceWrite)(int fd, const void* bytes, std::size_t size, off_t offset) = ::pwrite;
}

namespace {

const std::string kOpen = "Не удалось открыть файл";
const std::string kRead = "Не удалось прочитать файл";
const std::string kWrite = "Не удалось записать файл";
const std::string kBackup = "Не удалось создать резервную копию";

std::string quoted(const std::string& path)
{
    return "«" + path + "»";
}

[[noreturn]] void fail(const std::string& what, const std::string& path, const std::string& reason)
{
    throw Error(what + " " + quoted(path) + ": " + reason);
}

[[noreturn]] void fail(const std::string& what, const std::string& path, int error)
{
    fail(what, path, systemReason(error));
}

// Closes the descriptor when it goes out of scope; the lock goes with it.
class Fd {
public:
    explicit Fd(int fd = -1) : fd_(fd) {}
    ~Fd()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int get() const { return fd_; }
    int release()
    {
        const int fd = fd_;
        fd_ = -1;
        return fd;
    }
    // Closes now and tells whether the close went well (data may be flushed here).
    bool close()
    {
        const int fd = fd_;
        fd_ = -1;
        return ::close(fd) == 0;
    }

private:
    int fd_;
};

std::string folderOf(const std::string& path)
{
    const auto slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// A file being written under a temporary name beside its final one. Unless
// committed() is called, the temporary file is removed again.
class TempFile {
public:
    explicit TempFile(const std::string& finalPath)
    {
        const auto slash = finalPath.rfind('/');
        const std::string dir = slash == std::string::npos ? "" : finalPath.substr(0, slash + 1);
        const std::string base = slash == std::string::npos ? finalPath : finalPath.substr(slash + 1);
        path_ = dir + "." + base + ".XXXXXX";
        const int fd = ::mkostemp(path_.data(), O_CLOEXEC);
        if (fd < 0) {
            path_.clear();
            return;
        }
        fd_ = std::make_unique<Fd>(fd);
    }
    ~TempFile()
    {
        if (!path_.empty() && !committed_)
            ::unlink(path_.c_str());
    }
    TempFile(const TempFile&) = delete;
    TempFile& operator=(const TempFile&) = delete;

    bool ok() const { return fd_ != nullptr; }
    int fd() const { return fd_->get(); }
    const std::string& path() const { return path_; }
    bool close() { return fd_->close(); }
    void committed() { committed_ = true; }

private:
    std::string path_;
    std::unique_ptr<Fd> fd_;
    bool committed_ = false;
};

bool writeAll(int fd, std::string_view bytes)
{
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

// Writes `bytes` at the start of the file, through the in-place seam.
bool writeAtStart(int fd, std::string_view bytes)
{
    off_t offset = 0;
    while (!bytes.empty()) {
        const ssize_t n = seam::inPlaceWrite(fd, bytes.data(), bytes.size(), offset);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
        offset += n;
    }
    return true;
}

// Reads from the current position to the end of the file: straight into the
// string for the size the file has now, then on for a file that grows. One
// byte more than the size leaves room for the read that finds the end, so a
// file that keeps its size is read without moving the string.
bool readAll(int fd, std::string& out)
{
    struct stat st {};
    std::size_t want = ::fstat(fd, &st) == 0 && st.st_size > 0 ? static_cast<std::size_t>(st.st_size) + 1 : 0;
    std::size_t filled = out.size();
    for (;;) {
        if (filled == out.size())
            out.resize(filled + std::max<std::size_t>(want, 1 << 16));
        const ssize_t n = ::read(fd, out.data() + filled, out.size() - filled);
        if (n == 0)
            break;
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        filled += static_cast<std::size_t>(n);
        want = 0;
    }
    out.resize(filled);
    return true;
}

bool isMissing(int error)
{
    return error == ENOENT || error == ENOTDIR;
}

// Why a table can be neither read from nor written to what stands under its
// name; empty for a regular file.
std::string notARegularFile(mode_t mode)
{
    if (S_ISREG(mode))
        return {};
    if (S_ISDIR(mode))
        return systemReason(EISDIR);
    if (S_ISFIFO(mode))
        return "на месте файла находится именованный канал";
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return "на месте файла находится устройство";
    if (S_ISSOCK(mode))
        return "на месте файла находится сокет";
    return "на месте файла находится не обычный файл";
}

// The one rule for what may stand under the name of a table or its backup:
// nothing, or a regular file, reached through symbolic links if need be.
// Gives false for nothing and true for a regular file (its status in `st`);
// throws, with `what` before the name, for anything else: a folder, a FIFO, a
// device, a symbolic link that leads nowhere.
bool regularFileExists(const std::string& path, const std::string& what, struct stat& st)
{
    if (::stat(path.c_str(), &st) == 0) {
        const std::string refusal = notARegularFile(st.st_mode);
        if (!refusal.empty())
            fail(what, path, refusal);
        return true;
    }
    const int error = errno;
    if (!isMissing(error))
        fail(what, path, error);
    struct stat link {};
    if (::lstat(path.c_str(), &link) == 0 && S_ISLNK(link.st_mode))
        fail(what, path, "это символьная ссылка на несуществующий файл");
    return false;
}

// Opens the table file under `path` by the rule above; -1 with errno set when
// there is no file or it cannot be opened. `st` describes what was opened.
int openTableFile(const std::string& path, int flags, struct stat& st)
{
    if (!regularFileExists(path, kOpen, st)) {
        errno = ENOENT;
        return -1;
    }
    // O_NONBLOCK keeps a FIFO that took the file's place meanwhile from
    // hanging the open; it is refused below.
    Fd fd(::open(path.c_str(), flags | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
    if (fd.get() < 0 || ::fstat(fd.get(), &st) != 0)
        return -1;
    const std::string refusal = notARegularFile(st.st_mode);
    if (!refusal.empty())
        fail(kOpen, path, refusal);
    ::fcntl(fd.get(), F_SETFL, ::fcntl(fd.get(), F_GETFL) & ~O_NONBLOCK);
    return fd.release();
}

// Takes an advisory lock without waiting, and tells whether another copy of
// the editor holds the file. A file system that cannot lock (NFS refuses an
// exclusive flock on some descriptors with EBADF, others give ENOLCK or
// EOPNOTSUPP) stops nothing: the file is then used unlocked.
bool heldByAnother(int fd, int operation)
{
    return ::flock(fd, operation | LOCK_NB) != 0 && errno == EWOULDBLOCK;
}

// The file a save writes: a symbolic link is followed, so the link stays.
std::string resolveTarget(const std::string& path)
{
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode))
        return path;
    char* real = ::realpath(path.c_str(), nullptr);
    if (real == nullptr)
        fail(kWrite, path, errno);
    std::string resolved(real);
    std::free(real);
    return resolved;
}

mode_t newFileMode()
{
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

// Gives a new file the owner, group and permission bits of `old`; false when
// it cannot carry them all (only root gives a file away).
bool carryAttributes(int fd, const struct stat& old)
{
    struct stat now {};
    if (::fstat(fd, &now) != 0)
        return false;
    if ((now.st_uid != old.st_uid || now.st_gid != old.st_gid) &&
        ::fchown(fd, old.st_uid, old.st_gid) != 0)
        return false;
    // After the owner: a change of owner clears the set-id bits.
    return ::fchmod(fd, old.st_mode & 07777) == 0;
}

// Makes a rename or link in the folder of `path` durable, so that a crash
// soon after cannot bring the old file back or take the new name away.
void syncFolder(const std::string& path, const std::string& shownPath)
{
    Fd dir(::open(folderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    // A folder that may be written but not read cannot be synced; the file is
    // in place all the same.
    if (dir.get() < 0)
        return;
    // EINVAL: a file system that has nothing to sync for a folder.
    if (::fsync(dir.get()) != 0 && errno != EINVAL)
        throw Error("Файл " + quoted(shownPath) + " записан, но его папка могла не сохраниться на диске: " +
                    systemReason(errno));
}

// Writes the content to a new file beside `target` and renames it over the
// target. Gives false, having changed nothing, where a new file cannot stand
// in for the old one: the folder takes no new file, or the new file cannot
// carry the old one's owner, group and permission bits. `old` is null when
// there is no old file.
bool replaceThroughNewFile(const std::string& path, const std::string& target, const struct stat* old,
                           const ContentWriter& content)
{
    TempFile temp(target);
    if (!temp.ok()) {
        const int error = errno;
        if (old != nullptr && (error == EACCES || error == EPERM))
            return false;
        fail(kWrite, path, error);
    }
    if (old == nullptr) {
        if (::fchmod(temp.fd(), newFileMode()) != 0)
            fail(kWrite, path, errno);
    } else if (!carryAttributes(temp.fd(), *old)) {
        return false;
    }
    int writeError = 0;
    content([&](std::string_view piece) {
        if (writeError == 0 && !writeAll(temp.fd(), piece))
            writeError = errno;
    });
    if (writeError != 0)
        fail(kWrite, path, writeError);
    if (::fsync(temp.fd()) != 0 || !temp.close())
        fail(kWrite, path, errno);
    if (::rename(temp.path().c_str(), target.c_str()) != 0)
        fail(kWrite, path, errno);
    temp.committed();
    syncFolder(target, path);
    return true;
}

// Writes the content into the file itself, for a file that a new file cannot
// replace. Both texts are held in memory: the space is reserved first, so that
// a full disk or a size limit fails before a byte changes, and a write that
// fails later puts the old bytes back.
void writeInPlace(int fd, const std::string& path, const ContentWriter& content)
{
    std::string old;
    if (!readAll(fd, old))
        fail(kWrite, path, errno);
    std::string text;
    // An edited table is usually about as long as it was.
    text.reserve(old.size() + old.size() / 8);
    content([&](std::string_view piece) { text.append(piece); });
    const auto oldSize = static_cast<off_t>(old.size());
    const auto newSize = static_cast<off_t>(text.size());

    int error = 0;
    if (newSize > oldSize) {
        error = ::posix_fallocate(fd, 0, newSize);
        // A file system that cannot reserve space is written without.
        if (error == EOPNOTSUPP || error == EINVAL)
            error = 0;
    }
    const bool reserved = error == 0;
    if (reserved) {
        if (writeAtStart(fd, text) && ::ftruncate(fd, newSize) == 0 && ::fsync(fd) == 0)
            return;
        error = errno;
    }
    // A reservation that failed changed no byte, but half way through it may
    // have made the file longer.
    const bool restored =
        (!reserved || writeAtStart(fd, old)) && ::ftruncate(fd, oldSize) == 0 && ::fsync(fd) == 0;
    const char* outcome = !restored ? ". Прежнее содержимое восстановить не удалось: файл может быть испорчен."
                          : reserved ? ". Прежнее содержимое файла восстановлено."
                                     : ". Файл не изменён.";
    fail(kWrite, path, systemReason(error) + outcome);
}

}  // namespace

std::optional<std::string> readWholeFile(const std::string& path)
{
    struct stat st {};
    const int raw = openTableFile(path, O_RDONLY, st);
    if (raw < 0) {
        if (isMissing(errno))
            return std::nullopt;
        fail(kRead, path, errno);
    }
    Fd fd(raw);
    if (heldByAnother(fd.get(), LOCK_SH))
        fail(kRead, path, EWOULDBLOCK);
    std::string bytes;
    if (!readAll(fd.get(), bytes))
        fail(kRead, path, errno);
    return bytes;
}

void replaceFile(const std::string& path, std::string_view bytes)
{
    replaceFile(path, [bytes](const auto& put) { put(bytes); });
}

void replaceFile(const std::string& path, const ContentWriter& content)
{
    struct stat st {};
    // Opened for writing even when a new file takes its place: a file its
    // owner made read-only is refused, as writing into it would be, and NFS
    // grants an exclusive lock only on a descriptor open for writing.
    const int raw = openTableFile(path, O_RDWR, st);
    if (raw < 0) {
        if (!isMissing(errno))
            fail(kWrite, path, errno);
        replaceThroughNewFile(path, path, nullptr, content);
        return;
    }
    Fd file(raw);
    if (heldByAnother(file.get(), LOCK_EX))
        fail(kWrite, path, EWOULDBLOCK);
    // A new file would leave the other names of a hard link on the old content.
    if (st.st_nlink == 1 && replaceThroughNewFile(path, resolveTarget(path), &st, content))
        return;
    writeInPlace(file.get(), path, content);
}

bool copyIfAbsent(const std::string& from, const std::string& to)
{
    struct stat st {};
    if (regularFileExists(to, kBackup, st))
        return false;
    const int raw = openTableFile(from, O_RDONLY, st);
    if (raw < 0 && isMissing(errno))
        return false;
    const auto cannotRead = [&](int error) {
        fail(kBackup, to, "не удалось прочитать " + quoted(from) + ": " + systemReason(error));
    };
    if (raw < 0)
        cannotRead(errno);
    Fd source(raw);
    if (heldByAnother(source.get(), LOCK_SH))
        cannotRead(EWOULDBLOCK);
    std::string bytes;
    if (!readAll(source.get(), bytes))
        cannotRead(errno);

    TempFile temp(to);
    if (!temp.ok())
        fail(kBackup, to, errno);
    // The backup takes the owner where it can, the permission bits always.
    if (!carryAttributes(temp.fd(), st) && ::fchmod(temp.fd(), st.st_mode & 07777) != 0)
        fail(kBackup, to, errno);
    if (!writeAll(temp.fd(), bytes) || ::fsync(temp.fd()) != 0 || !temp.close())
        fail(kBackup, to, errno);
    // A hard link never replaces an existing file, so a backup that appeared
    // meanwhile is kept as it is.
    if (::link(temp.path().c_str(), to.c_str()) == 0) {
        syncFolder(to, to);
        return true;
    }
    // Folders without hard links: give the file its name, refusing to replace.
    if (errno != EEXIST &&
        ::renameat2(AT_FDCWD, temp.path().c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) {
        temp.committed();
        syncFolder(to, to);
        return true;
    }
    if (errno != EEXIST)
        fail(kBackup, to, errno);
    // Whatever took the name meanwhile is judged by the same rule.
    regularFileExists(to, kBackup, st);
    return false;
}

}  // namespace vt
