#include "workspace/file_state.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <ctime>

#include "table/content_hash.h"

namespace vt {

namespace {

// How long after its last change a stamp is trusted alone: far beyond the
// clock tick of file times, and the two seconds of FAT folders.
constexpr std::int64_t kSettleNs = 3'000'000'000;

std::int64_t nanoseconds(const timespec& t)
{
    return static_cast<std::int64_t>(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
}

std::int64_t nowNs()
{
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    return nanoseconds(now);
}

FileStamp stampFrom(const struct stat& st)
{
    return {static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino),
            static_cast<std::int64_t>(st.st_size), nanoseconds(st.st_mtim), nanoseconds(st.st_ctim)};
}

bool settledAt(const FileStamp& stamp, std::int64_t takenNs)
{
    return std::max(stamp.modifiedNs, stamp.changedNs) + kSettleNs < takenNs;
}

// The checksum of the regular file at `path`, read in pieces; nullopt when
// it cannot be read.
std::optional<std::uint64_t> hashOfFile(const std::string& path)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0)
        return std::nullopt;
    ContentHash hash;
    std::array<char, 1 << 16> buffer;
    bool ok = true;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))
        ok = false;
    while (ok) {
        const ssize_t n = ::read(fd, buffer.data(), buffer.size());
        if (n == 0)
            break;
        if (n < 0) {
            ok = errno == EINTR;
            continue;
        }
        hash.update({buffer.data(), static_cast<std::size_t>(n)});
    }
    ::close(fd);
    if (!ok)
        return std::nullopt;
    return hash.digest();
}

}  // namespace

std::optional<FileStamp> stampOf(const std::string& path)
{
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return std::nullopt;
    return stampFrom(st);
}

FileState stateOfRead(const std::optional<FileStamp>& before, const std::optional<std::string>& bytes)
{
    if (!bytes)
        return {};
    FileState state;
    // A file that appeared between the stamp and the read has an identity
    // that no later file will match, so any file there at the next save is
    // taken for a changed one.
    state.stamp = before.value_or(FileStamp{});
    state.hash = ContentHash::of(*bytes);
    state.settled = before && settledAt(*before, nowNs());
    return state;
}

FileState stateOf(const std::string& path)
{
    FileState state;
    const std::int64_t taken = nowNs();
    state.stamp = stampOf(path);
    if (!state.stamp)
        return state;
    state.hash = hashOfFile(path);
    state.settled = settledAt(*state.stamp, taken);
    return state;
}

bool changedSince(const FileState& known, const std::string& path)
{
    const std::optional<FileStamp> now = stampOf(path);
    if (!now)
        return false;
    if (!known.stamp)
        return true;  // a file appeared where there was none
    if (now->device != known.stamp->device || now->inode != known.stamp->inode)
        return true;  // another file took its name
    if (known.settled && *now == *known.stamp)
        return false;
    if (now->size != known.stamp->size || !known.hash)
        return true;
    const std::optional<std::uint64_t> hash = hashOfFile(path);
    return !hash || *hash != *known.hash;
}

}  // namespace vt
