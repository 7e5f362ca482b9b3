#include "table/file_buffer.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <new>

#include "table/errors.h"
#include "table/file_io.h"

namespace vt {

namespace {

[[noreturn]] void failRead(const std::string& path, int error)
{
    throw Error("Не удалось прочитать файл «" + path + "»: " + systemReason(error));
}

class ScopedFd {
public:
    explicit ScopedFd(int fd) : fd_(fd) {}
    ~ScopedFd()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    ScopedFd(const ScopedFd&) = delete;
    ScopedFd& operator=(const ScopedFd&) = delete;
    int get() const { return fd_; }

private:
    int fd_;
};

}  // namespace

std::optional<std::string_view> FileBuffer::read(const std::string& path, std::size_t maxBytes)
{
    // O_NONBLOCK keeps a FIFO under that name from hanging the open.
    ScopedFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
    if (fd.get() < 0) {
        if (errno == ENOENT || errno == ENOTDIR) {
            requireFolderOf(path, "Не удалось прочитать файл");
            return std::nullopt;
        }
        failRead(path, errno);
    }
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0)
        failRead(path, errno);
    if (!S_ISREG(st.st_mode))
        failRead(path, S_ISDIR(st.st_mode) ? EISDIR : EINVAL);
    if (static_cast<std::uint64_t>(st.st_size) > maxBytes)
        refuseTooLarge(path, static_cast<std::uint64_t>(st.st_size), maxBytes);
    const auto size = static_cast<std::size_t>(st.st_size);
    if (size > capacity_) {
        data_.reset();  // the old memory goes before the new is taken
        capacity_ = 0;
        try {
            data_.reset(new char[size]);
        } catch (const std::bad_alloc&) {
            failRead(path, ENOMEM);
        }
        capacity_ = size;
    }
    // The size the file had when opened: a file that grows meanwhile is read
    // as it was, one that shrinks as far as it goes.
    std::size_t filled = 0;
    while (filled < size) {
        const ssize_t n = ::read(fd.get(), data_.get() + filled, size - filled);
        if (n == 0)
            break;
        if (n < 0) {
            if (errno == EINTR)
                continue;
            failRead(path, errno);
        }
        filled += static_cast<std::size_t>(n);
    }
    return std::string_view(data_.get(), filled);
}

}  // namespace vt
