/*
 * Writes the head of a recovery file and reads a whole file back. The head is the mark line, a
 * line with name, size and hash for each of the two texts, and a line with the path; the texts
 * follow with nothing between them, so only the sizes tell where the first one ends. Parsing takes
 * these off the front of one view in the same order, and a mismatch in form, length or hash gives
 * nullopt.
 */
#include "table/recovery_record.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <utility>

#include "table/content_hash.h"

namespace vt {

namespace {

constexpr std::string_view kMagic = "VANTOR-TYPES RECOVERY 1\n";

std::string part(std::string_view name, std::string_view bytes)
{
    return std::string(name) + " " + std::to_string(bytes.size()) + " " +
           std::to_string(ContentHash::of(bytes)) + "\n";
}

// Takes the line "name size hash" from the front of `rest`.
bool readPart(std::string_view& rest, std::string_view name, std::size_t& size, std::uint64_t& hash)
{
    const auto end = rest.find('\n');
    if (end == std::string_view::npos || rest.substr(0, name.size() + 1) != std::string(name) + " ")
        return false;
    // The name matched holds no line break, so the one found lies behind it and p cannot pass
    // `last`.
    const char* p = rest.data() + name.size() + 1;
    const char* const last = rest.data() + end;
    auto [afterSize, e1] = std::from_chars(p, last, size);
    if (e1 != std::errc() || afterSize == last || *afterSize != ' ')
        return false;
    auto [afterHash, e2] = std::from_chars(afterSize + 1, last, hash);
    if (e2 != std::errc() || afterHash != last)
        return false;
    rest.remove_prefix(end + 1);
    return true;
}

}  // namespace

std::string RecoveryRecord::header(const std::string& tablePath, std::string_view before,
                                   std::string_view written)
{
    // The path goes last in the head: it is for people, and it may hold
    // anything but a line break.
    std::string path = tablePath;
    std::erase(path, '\n');
    return std::string(kMagic) + part("before", before) + part("written", written) + "file " + path + "\n";
}

bool RecoveryRecord::carriesMark(std::string_view bytes)
{
    // Only the shorter length is compared: "VANTOR" alone carries the mark, and so do no bytes at
    // all.
    const std::size_t common = std::min(bytes.size(), kMagic.size());
    return bytes.substr(0, common) == kMagic.substr(0, common);
}

std::optional<RecoveryRecord> RecoveryRecord::parse(std::string bytes)
{
    std::string_view rest = bytes;
    if (rest.substr(0, kMagic.size()) != kMagic)
        return std::nullopt;
    rest.remove_prefix(kMagic.size());
    std::size_t beforeSize = 0, writtenSize = 0;
    std::uint64_t beforeHash = 0, writtenHash = 0;
    if (!readPart(rest, "before", beforeSize, beforeHash) || !readPart(rest, "written", writtenSize, writtenHash))
        return std::nullopt;
    const auto end = rest.find('\n');
    if (rest.substr(0, 5) != "file " || end == std::string_view::npos)
        return std::nullopt;
    RecoveryRecord record;
    record.tablePath_ = std::string(rest.substr(5, end - 5));
    rest.remove_prefix(end + 1);
    // The sum of two sizes read from a file can wrap around. With beforeSize no larger than what
    // is left, an equal sum means that writtenSize is exactly the remainder.
    if (rest.size() != beforeSize + writtenSize || beforeSize > rest.size())
        return std::nullopt;
    if (ContentHash::of(rest.substr(0, beforeSize)) != beforeHash ||
        ContentHash::of(rest.substr(beforeSize)) != writtenHash)
        return std::nullopt;
    // Taken before the move below, after which `rest` may no longer view valid bytes. Offsets are
    // kept rather than views because moving a short string changes where its bytes lie.
    record.beforeAt_ = bytes.size() - rest.size();
    record.beforeSize_ = beforeSize;
    record.writtenSize_ = writtenSize;
    record.bytes_ = std::move(bytes);
    return record;
}

std::string_view RecoveryRecord::before() const
{
    return std::string_view(bytes_).substr(beforeAt_, beforeSize_);
}

std::string_view RecoveryRecord::written() const
{
    return std::string_view(bytes_).substr(beforeAt_ + beforeSize_, writtenSize_);
}

}  // namespace vt
