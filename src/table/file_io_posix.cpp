#include "table/file_io.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <new>
#include <set>
#include <vector>

#include "table/errors.h"
#include "table/file_io_seam.h"

namespace vt {

namespace seam {
ssize_t (*inPlaceWrite)(int fd, const void* bytes, std::size_t size, off_t offset) = ::pwrite;
void (*savePoint)() = nullptr;
}

namespace {

const std::string kOpen = "Не удалось открыть файл";
const std::string kRead = "Не удалось прочитать файл";
const std::string kWrite = "Не удалось записать файл";
const std::string kBackup = "Не удалось создать резервную копию";
const std::string kProgramFolder = "vantor-types";
const std::string kRecoverySuffix = ".recovery";

void reached()
{
    if (seam::savePoint != nullptr)
        seam::savePoint();
}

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

std::string fileNameOf(const std::string& path)
{
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The folder part of a path with its separator, empty for a bare name.
std::string folderPrefixOf(const std::string& path)
{
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// Takes an exclusive advisory lock without waiting. The lock is how copies
// of the editor tell a file that a running save writes from one that a save
// that died left behind.
bool lockExclusive(int fd)
{
    return ::flock(fd, LOCK_EX | LOCK_NB) == 0;
}

// A file being written under a temporary name beside its final one
// (".<name>.XXXXXX"), locked while it is written so that no other copy of the
// editor takes it for a leftover. Unless committed() is called, the temporary
// file is removed again.
class TempFile {
public:
    explicit TempFile(const std::string& finalPath)
    {
        for (int attempt = 0; attempt < 100; ++attempt) {
            path_ = folderPrefixOf(finalPath) + "." + fileNameOf(finalPath) + ".XXXXXX";
            const int fd = ::mkostemp(path_.data(), O_CLOEXEC);
            if (fd < 0) {
                path_.clear();
                return;
            }
            auto file = std::make_unique<Fd>(fd);
            // Another copy may have taken the fresh file for a leftover and
            // removed it between its creation and the lock: then try anew. A
            // file system that cannot lock leaves the file unlocked, and the
            // other copies cannot lock it either, so they leave it alone.
            struct stat st {};
            const bool locked = lockExclusive(fd);
            if ((locked || errno != EWOULDBLOCK) && ::fstat(fd, &st) == 0 && st.st_nlink > 0) {
                fd_ = std::move(file);
                reached();
                return;
            }
            if (!locked)
                ::unlink(path_.c_str());
        }
        path_.clear();
        errno = EEXIST;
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
    // The lock goes with the descriptor, so a file that must stay locked
    // until it has its final name is closed only then.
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
        reached();
    }
    return true;
}

// Writes `bytes` at the start of the file, through the in-place seam.
// `reach` tells how far the file's bytes may have changed, also after a
// failure: a write that fails may have changed any byte it was given.
bool writeAtStart(int fd, std::string_view bytes, std::size_t& reach)
{
    std::size_t written = 0;
    reach = 0;
    while (!bytes.empty()) {
        reach = written + bytes.size();
        const ssize_t n = seam::inPlaceWrite(fd, bytes.data(), bytes.size(), static_cast<off_t>(written));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
        written += static_cast<std::size_t>(n);
        reach = written;
        reached();
    }
    return true;
}

// Whether the file holds exactly `bytes`, read back in pieces.
bool holdsExactly(int fd, std::string_view bytes)
{
    struct stat st {};
    if (::fstat(fd, &st) != 0 || static_cast<std::size_t>(st.st_size) != bytes.size())
        return false;
    std::array<char, 1 << 16> piece;
    std::size_t at = 0;
    while (at < bytes.size()) {
        const ssize_t n =
            ::pread(fd, piece.data(), std::min(piece.size(), bytes.size() - at), static_cast<off_t>(at));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0 || bytes.substr(at, static_cast<std::size_t>(n)) !=
                          std::string_view(piece.data(), static_cast<std::size_t>(n)))
            return false;
        at += static_cast<std::size_t>(n);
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
// included; false when one of them cannot be carried (a file system without
// them, or one only root may set).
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

// Gives a new file the owner, group, extended attributes (ACL included) and
// permission bits of the old file `oldFd`; false when it cannot carry them
// all (only root gives a file away).
bool carryAttributes(int fd, int oldFd, const struct stat& old)
{
    struct stat now {};
    if (::fstat(fd, &now) != 0)
        return false;
    if ((now.st_uid != old.st_uid || now.st_gid != old.st_gid) &&
        ::fchown(fd, old.st_uid, old.st_gid) != 0)
        return false;
    // The ACL sets the group bits from its mask; the mode set after it makes
    // the bits, and so the mask, what they were.
    if (!carryExtendedAttributes(oldFd, fd))
        return false;
    // After the owner: a change of owner clears the set-id bits.
    return ::fchmod(fd, old.st_mode & 07777) == 0;
}

// Makes a rename, link or new file in `folder` durable, so that a crash soon
// after cannot bring the old file back or take the new name away. False when
// the folder cannot be synced; a folder that may be written but not read, or
// a file system with nothing to sync for a folder (EINVAL), count as synced.
// It allocates nothing, so that it can follow a rename.
bool folderSynced(const std::string& folder)
{
    Fd dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.get() < 0)
        return true;
    return ::fsync(dir.get()) == 0 || errno == EINVAL;
}

void syncFolder(const std::string& folder, const std::string& shownPath)
{
    if (!folderSynced(folder))
        throw Error("Файл " + quoted(shownPath) + " записан, но его папка могла не сохраниться на диске: " +
                    systemReason(errno));
    reached();
}

// Removes what saves of `target` that no longer run left beside it: their
// temporary files (".<name>.XXXXXX", of the table and of its backup) and
// their recovery file when `withRecovery`. A file that another copy of the
// editor holds locked is in use and stays.
void removeLeftovers(const std::string& target, bool withRecovery)
{
    const std::string folder = folderPrefixOf(target);
    const std::string prefix = "." + fileNameOf(target) + ".";
    const std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(folder.empty() ? "." : folder.c_str()), ::closedir);
    if (!dir)
        return;
    std::vector<std::string> leftovers;
    while (const dirent* entry = ::readdir(dir.get())) {
        const std::string_view name = entry->d_name;
        if (name.substr(0, prefix.size()) != prefix)
            continue;
        std::string_view rest = name.substr(prefix.size());
        if (rest.substr(0, 4) == "old.")
            rest.remove_prefix(4);
        const bool temporary = rest.size() == 6 && std::all_of(rest.begin(), rest.end(), [](char c) {
            return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        });
        if (temporary || (withRecovery && name == prefix + kRecoverySuffix.substr(1)))
            leftovers.emplace_back(name);
    }
    for (const std::string& name : leftovers) {
        const std::string path = folder + name;
        Fd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY));
        struct stat st {};
        if (fd.get() >= 0 && ::fstat(fd.get(), &st) == 0 && S_ISREG(st.st_mode) && lockExclusive(fd.get()))
            ::unlink(path.c_str());
    }
}

// Writes the content to a new file beside `target` and renames it over the
// target. Gives false, having changed nothing, where a new file cannot stand
// in for the old one: the folder takes no new file, or the new file cannot
// carry the old one's owner, group, attributes and permission bits. `old`
// and `oldFd` describe the old file; `old` is null when there is none.
bool replaceThroughNewFile(const std::string& path, const std::string& target, const struct stat* old,
                           int oldFd, const ContentWriter& content)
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
    } else if (!carryAttributes(temp.fd(), oldFd, *old)) {
        return false;
    }
    int writeError = 0;
    content([&](std::string_view piece) {
        if (writeError == 0 && !writeAll(temp.fd(), piece))
            writeError = errno;
    });
    if (writeError != 0)
        fail(kWrite, path, writeError);
    if (::fsync(temp.fd()) != 0)
        fail(kWrite, path, errno);
    reached();
    // Taken before the rename: memory that runs out after it must not be
    // reported as a file left unchanged.
    const std::string folder = folderOf(target);
    if (::rename(temp.path().c_str(), target.c_str()) != 0)
        fail(kWrite, path, errno);
    temp.committed();
    reached();
    // The data is on disk by the sync above; the close releases the lock.
    temp.close();
    syncFolder(folder, path);
    return true;
}

std::string recoveryFileIn(const std::string& folder, const std::string& target, const struct stat& st)
{
    // Named by the file's identity too: two tables of one name in two
    // folders share the state folder.
    return folder + "/" + fileNameOf(target) + "-" + std::to_string(st.st_dev) + "-" +
           std::to_string(st.st_ino) + kRecoverySuffix;
}

// Creates and locks the recovery file of `target`, beside it or else in the
// state folder. -1 with errno set when neither place takes it.
int createRecoveryFile(const std::string& target, const struct stat& st, std::string& recoveryPath)
{
    const auto create = [&](const std::string& candidate) {
        const int fd = ::open(candidate.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NOCTTY,
                              st.st_mode & 0666);
        if (fd < 0)
            return -1;
        if (!lockExclusive(fd) && errno == EWOULDBLOCK) {
            ::close(fd);
            return -1;
        }
        if (::ftruncate(fd, 0) != 0) {
            const int error = errno;
            ::close(fd);
            errno = error;
            return -1;
        }
        recoveryPath = candidate;
        reached();
        return fd;
    };
    int fd = create(recoveryFileBeside(target));
    if (fd >= 0 || (errno != EACCES && errno != EPERM && errno != EROFS))
        return fd;
    const std::string folder = recoveryFolder();
    if (folder.empty()) {
        errno = EACCES;
        return -1;
    }
    // The state folder, made as XDG asks, private to the user.
    for (std::size_t slash = folder.find('/', 1); slash != std::string::npos; slash = folder.find('/', slash + 1))
        ::mkdir(folder.substr(0, slash).c_str(), 0700);
    ::mkdir(folder.c_str(), 0700);
    return create(recoveryFileIn(folder, target, st));
}

// Writes the recovery file of a save in place and makes it durable, name
// and all. On failure the file is removed and errno tells why.
bool writeRecoveryFile(int fd, const std::string& recoveryPath, const std::string& target,
                       std::string_view before, std::string_view written)
{
    const std::string header = RecoveryRecord::header(target, before, written);
    if (writeAll(fd, header) && writeAll(fd, before) && writeAll(fd, written) && ::fsync(fd) == 0 &&
        folderSynced(folderOf(recoveryPath))) {
        reached();
        return true;
    }
    const int error = errno;
    ::unlink(recoveryPath.c_str());
    errno = error;
    return false;
}

// Writes the content into the file itself, for a file that a new file cannot
// replace. Both texts are held in memory and synced to a recovery file
// before the first byte of the file changes; the space is reserved then, so
// that a full disk or a size limit fails before a byte changes, and a write
// that fails later puts the old bytes back. The recovery file goes once the
// file is whole again, new or old, and stays when it may not be.
void writeInPlace(int fd, const std::string& path, const std::string& target, const struct stat& st,
                  const ContentWriter& content)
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

    std::string recoveryPath;
    Fd recovery(createRecoveryFile(target, st, recoveryPath));
    if (recovery.get() < 0) {
        fail(kWrite, path, "не удалось сохранить прежнее содержимое перед записью ни рядом с файлом, ни в " +
                               quoted(recoveryFolder()) + ": " + systemReason(errno) + ". Файл не изменён.");
    }
    if (!writeRecoveryFile(recovery.get(), recoveryPath, target, old, text))
        fail(kWrite, path, systemReason(errno) + " (при записи " + quoted(recoveryPath) + "). Файл не изменён.");

    int error = 0;
    if (newSize > oldSize) {
        error = ::posix_fallocate(fd, 0, newSize);
        // A file system that cannot reserve space is written without.
        if (error == EOPNOTSUPP || error == EINVAL)
            error = 0;
        reached();
    }
    std::size_t touched = 0;
    if (error == 0) {
        if (writeAtStart(fd, text, touched) && ::ftruncate(fd, newSize) == 0 && ::fsync(fd) == 0) {
            reached();
            ::unlink(recoveryPath.c_str());
            reached();
            return;
        }
        error = errno;
    }
    // Only the bytes the write may have reached are put back, and the
    // length: a size limit that stopped the write may stop a longer write
    // back too. Whether that worked is read from the file.
    std::size_t restored = 0;
    writeAtStart(fd, std::string_view(old).substr(0, std::min(touched, old.size())), restored);
    // Its own result is not needed: holdsExactly reads what it left.
    if (::ftruncate(fd, oldSize) != 0) {
    }
    ::fsync(fd);
    if (holdsExactly(fd, old)) {
        ::unlink(recoveryPath.c_str());
        fail(kWrite, path,
             systemReason(error) + (touched == 0 ? ". Файл не изменён." : ". Прежнее содержимое файла восстановлено."));
    }
    fail(kWrite, path,
         systemReason(error) + ". Прежнее содержимое восстановить не удалось: файл может быть испорчен. Его "
                               "прежнее содержимое сохранено в " + quoted(recoveryPath) +
             "; при следующем открытии таблицы редактор предложит восстановить его.");
}

}  // namespace

void refuseTooLarge(const std::string& path, std::uint64_t size, std::size_t maxBytes)
{
    fail(kRead, path, "файл слишком велик для таблицы типов: его размер " + sizeText(size) +
                          ", а таблица может занимать не больше " + sizeText(maxBytes));
}

void requireFolderOf(const std::string& path, const std::string& what)
{
    const std::string folder = folderOf(path);
    struct stat st {};
    if (::stat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode))
        return;
    fail(what, path, "папка " + quoted(folder) + " не найдена. Возможно, съёмный диск извлечён, сетевая "
                     "папка отключена или папка переименована");
}

std::optional<std::string> readWholeFile(const std::string& path, std::size_t maxBytes)
{
    struct stat st {};
    const int raw = openTableFile(path, O_RDONLY, st);
    if (raw < 0) {
        if (isMissing(errno)) {
            requireFolderOf(path, kRead);
            return std::nullopt;
        }
        fail(kRead, path, errno);
    }
    Fd fd(raw);
    if (static_cast<std::uint64_t>(st.st_size) > maxBytes)
        refuseTooLarge(path, static_cast<std::uint64_t>(st.st_size), maxBytes);
    if (heldByAnother(fd.get(), LOCK_SH))
        fail(kRead, path, EWOULDBLOCK);
    std::string bytes;
    if (!readAll(fd.get(), bytes))
        fail(kRead, path, errno);
    // A file that grew past the limit while it was read.
    if (bytes.size() > maxBytes)
        refuseTooLarge(path, bytes.size(), maxBytes);
    return bytes;
}

void replaceFile(const std::string& path, std::string_view bytes)
{
    replaceFile(path, [bytes](const auto& put) { put(bytes); });
}

// What older saves of the file left: nothing of them is needed once the file
// is whole and new. Best effort: a save that worked is never reported failed
// for a leftover that stays.
void removeLeftoversAfterSave(const std::string& target, const struct stat* st) noexcept
{
    try {
        removeLeftovers(target, true);
        if (st == nullptr || recoveryFolder().empty())
            return;
        const std::string inState = recoveryFileIn(recoveryFolder(), target, *st);
        Fd stale(::open(inState.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK));
        if (stale.get() >= 0 && lockExclusive(stale.get()))
            ::unlink(inState.c_str());
    } catch (const std::bad_alloc&) {
    }
}

void replaceFile(const std::string& path, const ContentWriter& content)
{
    std::string target;
    struct stat st {};
    bool existed = false;
    try {
        // Opened for writing even when a new file takes its place: a file its
        // owner made read-only is refused, as writing into it would be, and
        // NFS grants an exclusive lock only on a descriptor open for writing.
        const int raw = openTableFile(path, O_RDWR, st);
        if (raw < 0) {
            if (!isMissing(errno))
                fail(kWrite, path, errno);
            // No file: a new table, unless its folder has gone.
            requireFolderOf(path, kWrite);
            target = path;
            replaceThroughNewFile(path, path, nullptr, -1, content);
        } else {
            Fd file(raw);
            if (heldByAnother(file.get(), LOCK_EX))
                fail(kWrite, path, EWOULDBLOCK);
            existed = true;
            target = resolveTarget(path);
            // A new file would leave the other names of a hard link on the old content.
            if (st.st_nlink != 1 || !replaceThroughNewFile(path, target, &st, file.get(), content))
                writeInPlace(file.get(), path, target, st, content);
        }
    } catch (const std::bad_alloc&) {
        // Memory runs out only before the file is replaced.
        fail(kWrite, path, systemReason(ENOMEM) + ". Файл не изменён.");
    }
    removeLeftoversAfterSave(target, existed ? &st : nullptr);
}

std::string recoveryFileBeside(const std::string& path)
{
    return folderPrefixOf(path) + "." + fileNameOf(path) + kRecoverySuffix;
}

std::string recoveryFolder()
{
    const char* state = std::getenv("XDG_STATE_HOME");
    if (state != nullptr && state[0] == '/')
        return std::string(state) + "/" + kProgramFolder;
    const char* home = std::getenv("HOME");
    if (home != nullptr && home[0] == '/')
        return std::string(home) + "/.local/state/" + kProgramFolder;
    return {};
}

std::optional<UnfinishedSave> findUnfinishedSave(const std::string& path)
{
    std::string target = path;
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return std::nullopt;
    if (char* real = ::realpath(path.c_str(), nullptr)) {
        target = real;
        std::free(real);
    }
    removeLeftovers(target, false);

    std::vector<std::string> candidates{recoveryFileBeside(target)};
    if (!recoveryFolder().empty())
        candidates.push_back(recoveryFileIn(recoveryFolder(), target, st));
    for (const std::string& candidate : candidates) {
        auto fd = std::make_shared<Fd>(::open(candidate.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY));
        struct stat rst {};
        // Locked: its save is running in another copy of the editor, which
        // also holds the table.
        if (fd->get() < 0 || ::fstat(fd->get(), &rst) != 0 || !S_ISREG(rst.st_mode) || !lockExclusive(fd->get()))
            continue;
        std::optional<RecoveryRecord> record;
        std::string table;
        try {
            std::string bytes;
            if (!readAll(fd->get(), bytes))
                continue;
            record = RecoveryRecord::parse(std::move(bytes));
            // A recovery file cut short was never followed by a write: the
            // table is as it was.
            if (!record) {
                ::unlink(candidate.c_str());
                continue;
            }
            Fd tableFd(::open(target.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
            if (tableFd.get() < 0 || !readAll(tableFd.get(), table))
                continue;
        } catch (const std::bad_alloc&) {
            continue;
        }
        if (table == record->written()) {
            ::unlink(candidate.c_str());
            continue;
        }
        const bool untouched = table == record->before();
        return UnfinishedSave{candidate, std::move(*record), untouched, std::shared_ptr<void>(fd)};
    }
    return std::nullopt;
}

void finishUnfinishedSave(const std::string& path, const UnfinishedSave& save, bool written)
{
    struct stat st {};
    const int raw = openTableFile(path, O_RDWR, st);
    if (raw < 0)
        fail(kWrite, path, errno);
    Fd file(raw);
    if (heldByAnother(file.get(), LOCK_EX))
        fail(kWrite, path, EWOULDBLOCK);
    const std::string_view text = written ? save.record.written() : save.record.before();
    std::size_t done = 0;
    // The recovery file holds both texts, so it stays the file's recovery
    // until the chosen text is whole on disk.
    if (!writeAtStart(file.get(), text, done) || ::ftruncate(file.get(), static_cast<off_t>(text.size())) != 0 ||
        ::fsync(file.get()) != 0) {
        fail(kWrite, path, systemReason(errno) + ". Оба варианта таблицы по-прежнему хранятся в " +
                               quoted(save.recoveryPath));
    }
    reached();
    ::unlink(save.recoveryPath.c_str());
    reached();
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
    try {
        if (!readAll(source.get(), bytes))
            cannotRead(errno);
    } catch (const std::bad_alloc&) {
        fail(kBackup, to, ENOMEM);
    }

    TempFile temp(to);
    if (!temp.ok())
        fail(kBackup, to, errno);
    // The backup takes the owner and attributes where it can, the permission
    // bits always.
    if (!carryAttributes(temp.fd(), source.get(), st) && ::fchmod(temp.fd(), st.st_mode & 07777) != 0)
        fail(kBackup, to, errno);
    if (!writeAll(temp.fd(), bytes) || ::fsync(temp.fd()) != 0)
        fail(kBackup, to, errno);
    reached();
    // The temporary file stays open, and so locked, until it has its name.
    // A hard link never replaces an existing file, so a backup that appeared
    // meanwhile is kept as it is.
    if (::link(temp.path().c_str(), to.c_str()) == 0) {
        reached();
        temp.close();
        syncFolder(folderOf(to), to);
        return true;
    }
    // Folders without hard links: give the file its name, refusing to replace.
    if (errno != EEXIST &&
        ::renameat2(AT_FDCWD, temp.path().c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) {
        temp.committed();
        reached();
        temp.close();
        syncFolder(folderOf(to), to);
        return true;
    }
    if (errno != EEXIST)
        fail(kBackup, to, errno);
    // Whatever took the name meanwhile is judged by the same rule.
    regularFileExists(to, kBackup, st);
    return false;
}

}  // namespace vt
