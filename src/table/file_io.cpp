#include "table/file_io.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "table/errors.h"

namespace vt {

namespace {

std::string quoted(const std::string& path)
{
    return "«" + path + "»";
}

[[noreturn]] void fail(const std::string& what, const std::string& path, int error)
{
    throw Error(what + " " + quoted(path) + ": " + std::strerror(error));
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
    void reset(int fd)
    {
        if (fd_ >= 0)
            ::close(fd_);
        fd_ = fd;
    }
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

// A file being written under a temporary name beside its final one. Unless
// commit() went through, the temporary file is removed again.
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

// Reads from the current position to the end of the file: straight into the
// string for the size the file has now, then on for a file that grows.
bool readAll(int fd, std::string& out)
{
    struct stat st {};
    std::size_t want = ::fstat(fd, &st) == 0 && st.st_size > 0 ? static_cast<std::size_t>(st.st_size) : 0;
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

// Opens an existing regular file for reading under a shared lock; -1 with
// errno set when that cannot be done.
int openForReading(const std::string& path)
{
    // O_NONBLOCK keeps a FIFO or device under that name from hanging the open.
    Fd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
    if (fd.get() < 0)
        return -1;
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0)
        return -1;
    if (!S_ISREG(st.st_mode)) {
        errno = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
        return -1;
    }
    if (::flock(fd.get(), LOCK_SH | LOCK_NB) != 0)
        return -1;
    const int flags = ::fcntl(fd.get(), F_GETFL);
    ::fcntl(fd.get(), F_SETFL, flags & ~O_NONBLOCK);
    return fd.release();
}

const char* busyReason(int error)
{
    return error == EWOULDBLOCK ? "файл открыт другой программой" : std::strerror(error);
}

// The file a save replaces: a symbolic link is followed, so the link stays.
std::string resolveTarget(const std::string& path)
{
    struct stat st {};
    if (::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
        if (char* real = ::realpath(path.c_str(), nullptr)) {
            std::string resolved(real);
            std::free(real);
            return resolved;
        }
    }
    return path;
}

mode_t newFileMode()
{
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

}  // namespace

std::optional<std::string> readWholeFile(const std::string& path)
{
    const int raw = openForReading(path);
    if (raw < 0) {
        const int error = errno;
        if (isMissing(error))
            return std::nullopt;
        throw Error("Не удалось прочитать файл " + quoted(path) + ": " + busyReason(error));
    }
    Fd fd(raw);
    std::string bytes;
    if (!readAll(fd.get(), bytes))
        fail("Не удалось прочитать файл", path, errno);
    return bytes;
}

void replaceFile(const std::string& path, std::string_view bytes)
{
    replaceFile(path, [bytes](const auto& put) { put(bytes); });
}

void replaceFile(const std::string& path, const ContentWriter& content)
{
    const std::string target = resolveTarget(path);
    mode_t mode = newFileMode();
    Fd lock;
    struct stat st {};
    if (::stat(target.c_str(), &st) == 0) {
        if (S_ISDIR(st.st_mode))
            fail("Не удалось записать файл", path, EISDIR);
        mode = st.st_mode & 07777;
        // The rename needs only the folder's permission; a file that its owner
        // made read-only is still refused, as writing into it would be.
        if (::access(target.c_str(), W_OK) != 0)
            fail("Не удалось записать файл", path, errno);
        // Waits for no one: a file that another copy of the editor is reading
        // or writing is reported as busy.
        lock.reset(::open(target.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
        if (lock.get() >= 0 && ::flock(lock.get(), LOCK_EX | LOCK_NB) != 0)
            throw Error("Не удалось записать файл " + quoted(path) + ": " + busyReason(errno));
    } else if (!isMissing(errno)) {
        fail("Не удалось записать файл", path, errno);
    }

    TempFile temp(target);
    if (!temp.ok())
        fail("Не удалось записать файл", path, errno);
    int writeError = 0;
    content([&](std::string_view piece) {
        if (writeError == 0 && !writeAll(temp.fd(), piece))
            writeError = errno;
    });
    if (writeError != 0)
        fail("Не удалось записать файл", path, writeError);
    if (::fchmod(temp.fd(), mode) != 0 || ::fsync(temp.fd()) != 0)
        fail("Не удалось записать файл", path, errno);
    if (!temp.close())
        fail("Не удалось записать файл", path, errno);
    if (::rename(temp.path().c_str(), target.c_str()) != 0)
        fail("Не удалось записать файл", path, errno);
    temp.committed();
}

bool copyIfAbsent(const std::string& from, const std::string& to)
{
    struct stat st {};
    if (::lstat(to.c_str(), &st) == 0)
        return false;
    const int raw = openForReading(from);
    if (raw < 0) {
        const int error = errno;
        if (isMissing(error))
            return false;
        throw Error("Не удалось создать резервную копию " + quoted(to) + ": не удалось прочитать "
                    + quoted(from) + ": " + busyReason(error));
    }
    Fd source(raw);
    std::string bytes;
    if (!readAll(source.get(), bytes) || ::fstat(source.get(), &st) != 0)
        fail("Не удалось создать резервную копию", to, errno);

    TempFile temp(to);
    if (!temp.ok())
        fail("Не удалось создать резервную копию", to, errno);
    if (!writeAll(temp.fd(), bytes) || ::fchmod(temp.fd(), st.st_mode & 07777) != 0 ||
        ::fsync(temp.fd()) != 0 || !temp.close())
        fail("Не удалось создать резервную копию", to, errno);
    // A hard link never replaces an existing file, so a backup that appeared
    // meanwhile is kept as it is.
    if (::link(temp.path().c_str(), to.c_str()) == 0)
        return true;
    if (errno == EEXIST)
        return false;
    // Folders without hard links: give the file its name, refusing to replace.
    if (::renameat2(AT_FDCWD, temp.path().c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) {
        temp.committed();
        return true;
    }
    if (errno == EEXIST)
        return false;
    fail("Не удалось создать резервную копию", to, errno);
}

}  // namespace vt
