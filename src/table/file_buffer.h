#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace vt {

// Reads whole files, one after another, into memory that is kept from one
// file to the next, so that reading many files touches fresh memory only
// for the largest. Not for files that must stay in memory.
class FileBuffer {
public:
    // The file's bytes, valid until the next read; nullopt when the file does
    // not exist. Throws vt::Error naming the file and the reason when it
    // exists but cannot be read (a folder, no permission, a read error, too
    // little memory), when it is larger than `maxBytes` (told from its size,
    // before a byte is read), and when its folder is gone.
    std::optional<std::string_view> read(const std::string& path, std::size_t maxBytes);

private:
    std::unique_ptr<char[]> data_;
    std::size_t capacity_ = 0;
};

}  // namespace vt
