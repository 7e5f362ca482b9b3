/*
 * Reads a whole file into a buffer that grows when a file needs more room and never shrinks. The
 * file is opened first, and its kind and size are then taken from the open handle before memory is
 * touched. Only a missing file in an existing folder gives nullopt; other failures throw.
 */
#include "table/file_buffer.h"

#include <new>

#include "table/errors.h"
#include "table/file_io.h"
#include "table/native_file.h"

namespace vt {

namespace {

[[noreturn]] void failRead(const std::string& path, native::ErrorCode error)
{
    throw Error("Не удалось прочитать файл «" + path + "»: " + native::reason(error));
}

[[noreturn]] void failRead(const std::string& path, const std::string& reason)
{
    throw Error("Не удалось прочитать файл «" + path + "»: " + reason);
}

}  // namespace

std::optional<std::string_view> FileBuffer::read(const std::string& path, std::size_t maxBytes)
{
    native::ErrorCode error = 0;
    native::File file = native::File::open(path, native::File::Access::Read, error);
    if (!file.valid()) {
        if (native::isMissing(error)) {
            // Throws when the folder itself is gone, so nullopt is reached only if the folder is
            // there.
            requireFolderOf(path, "Не удалось прочитать файл");
            return std::nullopt;
        }
        failRead(path, error);
    }
    native::Status st;
    if (!file.status(st))
        failRead(path, native::lastError());
    if (st.kind == native::Kind::Folder)
        failRead(path, "на месте файла находится папка");
    if (st.kind != native::Kind::Regular)
        failRead(path, "на месте файла находится не обычный файл");
    if (static_cast<std::uint64_t>(st.size) > maxBytes)
        refuseTooLarge(path, static_cast<std::uint64_t>(st.size), maxBytes);
    // Cannot truncate: the size was just found to be no more than maxBytes, itself a size_t.
    const auto size = static_cast<std::size_t>(st.size);
    if (size > capacity_) {
        data_.reset();  // the old memory goes before the new is taken
        // Reset along with the pointer, so that after a failed allocation the next read doesn't
        // take the freed memory for usable.
        capacity_ = 0;
        try {
            data_.reset(new char[size]);
        } catch (const std::bad_alloc&) {
            failRead(path, native::outOfMemory());
        }
        capacity_ = size;
    }
    // The size the file had when opened: a file that grows meanwhile is read
    // as it was, one that shrinks as far as it goes.
    std::size_t filled = 0;
    // One call may deliver less than asked, so reading goes on from where the last piece ended.
    while (filled < size) {
        const std::int64_t n = file.readSome(data_.get() + filled, size - filled);
        if (n == 0)
            break;
        if (n < 0)
            failRead(path, native::lastError());
        filled += static_cast<std::size_t>(n);
    }
    // The length is what was read, not the capacity: 40 bytes in a 100-byte buffer give a view of
    // 40. An empty file gives an empty view, not nullopt.
    return std::string_view(data_.get(), filled);
}

}  // namespace vt
