#include "workspace/file_state.h"

#include <algorithm>
#include <array>

#include "table/content_hash.h"
#include "table/native_file.h"

namespace vt {

namespace {

// How long after its last change a stamp is trusted alone: far beyond the
// clock tick of file times, and the two seconds of FAT folders.
constexpr std::int64_t kSettleNs = 3'000'000'000;

FileStamp stampFrom(const native::Status& st)
{
    return {st.identity.volume, st.identity.index, st.size, st.modifiedNs, st.changedNs};
}

bool settledAt(const FileStamp& stamp, std::int64_t takenNs)
{
    return std::max(stamp.modifiedNs, stamp.changedNs) + kSettleNs < takenNs;
}

// The checksum of the regular file at `path`, read in pieces; nullopt when
// it cannot be read.
std::optional<std::uint64_t> hashOfFile(const std::string& path)
{
    native::ErrorCode error = 0;
    native::File file = native::File::open(path, native::File::Access::Read, error);
    native::Status st;
    if (!file.valid() || !file.status(st) || st.kind != native::Kind::Regular)
        return std::nullopt;
    ContentHash hash;
    std::array<char, 1 << 16> buffer;
    bool ok = true;
    for (;;) {
        const std::int64_t n = file.readSome(buffer.data(), buffer.size());
        if (n <= 0) {
            ok = n == 0;
            break;
        }
        hash.update({buffer.data(), static_cast<std::size_t>(n)});
    }
    if (!ok)
        return std::nullopt;
    return hash.digest();
}

}  // namespace

std::optional<FileStamp> stampOf(const std::string& path)
{
    native::ErrorCode error = 0;
    const std::optional<native::Status> st = native::statusOf(path, error);
    if (!st || st->kind != native::Kind::Regular)
        return std::nullopt;
    return stampFrom(*st);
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
    state.settled = before && settledAt(*before, native::nowNs());
    return state;
}

FileState stateOf(const std::string& path)
{
    FileState state;
    const std::int64_t taken = native::nowNs();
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

DiskChange diskChangeOf(const FileState& known, const std::string& path)
{
    if (known.stamp && !stampOf(path))
        return DiskChange::Gone;
    return changedSince(known, path) ? DiskChange::Changed : DiskChange::None;
}

}  // namespace vt
