#include "table/native_file.h"

#include <windows.h>

#include <algorithm>

#include "table/file_io_seam.h"

// Not in every MinGW's headers.
#ifndef ERROR_DISK_QUOTA_EXCEEDED
#define ERROR_DISK_QUOTA_EXCEEDED 1295L
#endif

namespace vt::native {

namespace {

// File times count 100 ns steps from 1601; ours count ns from 1970.
constexpr std::int64_t kEpochDifference = 116'444'736'000'000'000;

std::int64_t nanoseconds(std::int64_t fileTime)
{
    return (fileTime - kEpochDifference) * 100;
}

std::int64_t nanoseconds(const FILETIME& t)
{
    return nanoseconds(static_cast<std::int64_t>((static_cast<std::uint64_t>(t.dwHighDateTime) << 32) |
                                                 t.dwLowDateTime));
}

std::wstring fromUtf8(std::string_view text)
{
    if (text.empty())
        return {};
    const int length = static_cast<int>(text.size());
    std::wstring wide(static_cast<std::size_t>(::MultiByteToWideChar(CP_UTF8, 0, text.data(), length, nullptr, 0)),
                      L'\0');
    ::MultiByteToWideChar(CP_UTF8, 0, text.data(), length, wide.data(), static_cast<int>(wide.size()));
    return wide;
}

std::string toUtf8(std::wstring_view wide)
{
    if (wide.empty())
        return {};
    const int length = static_cast<int>(wide.size());
    const int size = ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), length, nullptr, 0, nullptr, nullptr);
    std::string text(static_cast<std::size_t>(size), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), length, text.data(), size, nullptr, nullptr);
    return text;
}

// The wide path Win32 takes: whole, with '\' only, and with the prefix that
// lifts the limit of MAX_PATH characters where it is needed.
std::wstring widePath(const std::string& path)
{
    std::wstring wide = fromUtf8(path.empty() ? std::string(".") : path);
    std::replace(wide.begin(), wide.end(), L'/', L'\\');
    if (wide.rfind(L"\\\\?\\", 0) == 0)
        return wide;
    const DWORD size = ::GetFullPathNameW(wide.c_str(), 0, nullptr, nullptr);
    if (size == 0)
        return wide;
    std::wstring full(size, L'\0');
    const DWORD length = ::GetFullPathNameW(wide.c_str(), size, full.data(), nullptr);
    full.resize(length);
    if (full.size() < MAX_PATH - 12)
        return full;
    if (full.rfind(L"\\\\", 0) == 0)
        return L"\\\\?\\UNC\\" + full.substr(2);
    return L"\\\\?\\" + full;
}

constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

HANDLE handleOf(void* handle)
{
    return static_cast<HANDLE>(handle);
}

std::optional<Status> statusOfHandle(HANDLE handle)
{
    BY_HANDLE_FILE_INFORMATION info{};
    if (!::GetFileInformationByHandle(handle, &info))
        return std::nullopt;
    Status status;
    if (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
        status.kind = Kind::Folder;
    else
        status.kind = ::GetFileType(handle) == FILE_TYPE_DISK ? Kind::Regular : Kind::Device;
    status.identity = {info.dwVolumeSerialNumber,
                       (static_cast<std::uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow};
    status.size = static_cast<std::int64_t>((static_cast<std::uint64_t>(info.nFileSizeHigh) << 32) |
                                            info.nFileSizeLow);
    status.modifiedNs = nanoseconds(info.ftLastWriteTime);
    status.changedNs = status.modifiedNs;
    FILE_BASIC_INFO basic{};
    if (::GetFileInformationByHandleEx(handle, FileBasicInfo, &basic, sizeof basic))
        status.changedNs = nanoseconds(basic.ChangeTime.QuadPart);
    status.links = info.nNumberOfLinks;
    return status;
}

// Copies of the editor keep apart by a lock on one byte far beyond the end
// of any table: shared to read, exclusive to write. A lock there stops no
// other program from reading or writing the table itself, so the host
// program can read a table whenever it likes.
constexpr DWORD kLockOffsetHigh = 0x7FFFFFFF;
constexpr DWORD kLockOffsetLow = 0xFFFFFFF0;

}  // namespace

ErrorCode lastError()
{
    return static_cast<ErrorCode>(::GetLastError());
}

std::string reason(ErrorCode error)
{
    switch (static_cast<DWORD>(error)) {
    case ERROR_ACCESS_DENIED:
    case ERROR_PRIVILEGE_NOT_HELD:
        return "нет доступа";
    case ERROR_WRITE_PROTECT:
        return "диск защищён от записи";
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
        return "на диске нет места";
    case ERROR_DISK_QUOTA_EXCEEDED:
        return "превышена дисковая квота";
    case ERROR_FILE_TOO_LARGE:
        return "файл больше допустимого размера";
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_BAD_NETPATH:
        return "нет такого файла или папки";
    case ERROR_DIRECTORY:
        return "на месте файла находится папка";
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
        return "файл открыт другой программой";
    case ERROR_FILENAME_EXCED_RANGE:
        return "слишком длинное имя файла";
    case ERROR_INVALID_NAME:
        return "недопустимое имя файла";
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY:
        return "не хватает памяти";
    case ERROR_CRC:
    case ERROR_IO_DEVICE:
        return "ошибка ввода-вывода";
    case ERROR_NOT_READY:
        return "устройство не готово";
    default:
        break;
    }
    wchar_t* text = nullptr;
    const DWORD length = ::FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
        static_cast<DWORD>(error), 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    std::string message = length > 0 ? toUtf8(std::wstring_view(text, length)) : std::string();
    ::LocalFree(text);
    while (!message.empty() && (message.back() == '\n' || message.back() == '\r' || message.back() == ' ' ||
                                message.back() == '.'))
        message.pop_back();
    return message.empty() ? "ошибка Windows " + std::to_string(error) : message;
}

bool isMissing(ErrorCode error)
{
    return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND || error == ERROR_BAD_NETPATH;
}

bool isDenied(ErrorCode error)
{
    return error == ERROR_ACCESS_DENIED || error == ERROR_PRIVILEGE_NOT_HELD;
}

bool isTaken(ErrorCode error)
{
    return error == ERROR_ALREADY_EXISTS || error == ERROR_FILE_EXISTS;
}

ErrorCode heldElsewhere()
{
    return ERROR_SHARING_VIOLATION;
}

ErrorCode missing()
{
    return ERROR_FILE_NOT_FOUND;
}

ErrorCode outOfMemory()
{
    return ERROR_NOT_ENOUGH_MEMORY;
}

bool isSeparator(char c)
{
    return c == '/' || c == '\\';
}

bool caseSensitiveNames()
{
    return false;
}

std::optional<Status> statusOf(const std::string& path, ErrorCode& error)
{
    // Opened for its attributes only, which no program's sharing refuses;
    // FILE_FLAG_BACKUP_SEMANTICS lets a folder be opened too.
    const HANDLE handle = ::CreateFileW(widePath(path).c_str(), FILE_READ_ATTRIBUTES, kShareAll, nullptr,
                                        OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        error = lastError();
        return std::nullopt;
    }
    std::optional<Status> status = statusOfHandle(handle);
    if (!status)
        error = lastError();
    ::CloseHandle(handle);
    return status;
}

bool entryExists(const std::string& path)
{
    return ::GetFileAttributesW(widePath(path).c_str()) != INVALID_FILE_ATTRIBUTES;
}

bool isLink(const std::string& path)
{
    const DWORD attributes = ::GetFileAttributesW(widePath(path).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT);
}

std::optional<std::string> resolvedPath(const std::string& path, ErrorCode& error)
{
    const HANDLE handle = ::CreateFileW(widePath(path).c_str(), FILE_READ_ATTRIBUTES, kShareAll, nullptr,
                                        OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        error = lastError();
        return std::nullopt;
    }
    std::wstring final(MAX_PATH, L'\0');
    DWORD length = ::GetFinalPathNameByHandleW(handle, final.data(), static_cast<DWORD>(final.size()), 0);
    if (length >= final.size()) {
        final.resize(length + 1);
        length = ::GetFinalPathNameByHandleW(handle, final.data(), static_cast<DWORD>(final.size()), 0);
    }
    error = lastError();
    ::CloseHandle(handle);
    if (length == 0 || length >= final.size())
        return std::nullopt;
    final.resize(length);
    if (final.rfind(L"\\\\?\\UNC\\", 0) == 0)
        final = L"\\\\" + final.substr(8);
    else if (final.rfind(L"\\\\?\\", 0) == 0)
        final = final.substr(4);
    return toUtf8(final);
}

std::optional<std::vector<std::string>> namesIn(const std::string& folder)
{
    std::wstring pattern = widePath(folder);
    if (!pattern.empty() && pattern.back() != L'\\')
        pattern += L'\\';
    pattern += L'*';
    WIN32_FIND_DATAW entry{};
    const HANDLE find = ::FindFirstFileW(pattern.c_str(), &entry);
    if (find == INVALID_HANDLE_VALUE)
        return ::GetLastError() == ERROR_FILE_NOT_FOUND ? std::optional(std::vector<std::string>()) : std::nullopt;
    std::vector<std::string> names;
    do {
        const std::wstring_view name = entry.cFileName;
        if (name != L"." && name != L"..")
            names.push_back(toUtf8(name));
    } while (::FindNextFileW(find, &entry));
    ::FindClose(find);
    return names;
}

bool makeFolders(const std::string& folder, ErrorCode& error)
{
    const std::wstring wide = widePath(folder);
    // Every folder from the first below the drive or share down to the last.
    const std::size_t first = wide.rfind(LR"(\\?\)", 0) == 0 ? 7 : 3;
    for (std::size_t at = wide.find(L'\\', first); at != std::wstring::npos;
         at = wide.find(L'\\', at + 1))
        ::CreateDirectoryW(wide.substr(0, at).c_str(), nullptr);
    if (::CreateDirectoryW(wide.c_str(), nullptr) || ::GetLastError() == ERROR_ALREADY_EXISTS)
        return true;
    error = lastError();
    return false;
}

std::string environment(const char* name)
{
    const std::wstring wideName = fromUtf8(name);
    const DWORD size = ::GetEnvironmentVariableW(wideName.c_str(), nullptr, 0);
    if (size == 0)
        return {};
    std::wstring value(size, L'\0');
    const DWORD length = ::GetEnvironmentVariableW(wideName.c_str(), value.data(), size);
    value.resize(length);
    return toUtf8(value);
}

std::string stateFolder()
{
    return environment("LOCALAPPDATA");
}

std::int64_t nowNs()
{
    FILETIME now{};
    ::GetSystemTimePreciseAsFileTime(&now);
    return nanoseconds(now);
}

File::~File()
{
    if (valid())
        ::CloseHandle(handleOf(handle_));
}

File::File(File&& other) noexcept : handle_(other.handle_)
{
    other.handle_ = INVALID_HANDLE_VALUE;
}

File& File::operator=(File&& other) noexcept
{
    if (this != &other) {
        if (valid())
            ::CloseHandle(handleOf(handle_));
        handle_ = other.handle_;
        other.handle_ = INVALID_HANDLE_VALUE;
    }
    return *this;
}

File File::open(const std::string& path, Access access, ErrorCode& error)
{
    File file;
    const DWORD rights = access == Access::Read ? GENERIC_READ : GENERIC_READ | GENERIC_WRITE;
    const std::wstring wide = widePath(path);
    file.handle_ = ::CreateFileW(wide.c_str(), rights, kShareAll, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                                 nullptr);
    if (!file.valid()) {
        error = lastError();
        // A folder cannot be opened as a file, and says so as "no access".
        const DWORD attributes = ::GetFileAttributesW(wide.c_str());
        if (error == ERROR_ACCESS_DENIED && attributes != INVALID_FILE_ATTRIBUTES &&
            (attributes & FILE_ATTRIBUTE_DIRECTORY))
            error = ERROR_DIRECTORY;
    }
    return file;
}

File File::create(const std::string& path, ErrorCode& error)
{
    File file;
    file.handle_ = ::CreateFileW(widePath(path).c_str(), GENERIC_READ | GENERIC_WRITE, kShareAll, nullptr,
                                 OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (!file.valid())
        error = lastError();
    return file;
}

File File::createNew(const std::string& path, ErrorCode& error)
{
    File file;
    // Shared for writing and removal too, so that ReplaceFileW can take the
    // file while this handle, and the lock it holds, stay open.
    file.handle_ = ::CreateFileW(widePath(path).c_str(), GENERIC_READ | GENERIC_WRITE | DELETE, kShareAll,
                                 nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (!file.valid())
        error = lastError();
    return file;
}

bool File::valid() const
{
    return handle_ != INVALID_HANDLE_VALUE;
}

bool File::status(Status& status) const
{
    const std::optional<Status> now = statusOfHandle(handleOf(handle_));
    if (now)
        status = *now;
    return now.has_value();
}

bool File::lock(bool exclusive, ErrorCode& error)
{
    OVERLAPPED at{};
    at.Offset = kLockOffsetLow;
    at.OffsetHigh = kLockOffsetHigh;
    const DWORD flags = LOCKFILE_FAIL_IMMEDIATELY | (exclusive ? LOCKFILE_EXCLUSIVE_LOCK : 0);
    if (::LockFileEx(handleOf(handle_), flags, 0, 1, 0, &at))
        return true;
    // Only another holder stops the editor; a file system that cannot lock
    // does not.
    if (::GetLastError() != ERROR_LOCK_VIOLATION)
        return true;
    error = ERROR_SHARING_VIOLATION;
    return false;
}

bool File::readToEnd(std::string& out)
{
    LARGE_INTEGER size{};
    std::size_t want = ::GetFileSizeEx(handleOf(handle_), &size) && size.QuadPart > 0
                           ? static_cast<std::size_t>(size.QuadPart) + 1
                           : 0;
    std::size_t filled = out.size();
    for (;;) {
        if (filled == out.size())
            out.resize(filled + std::max<std::size_t>(want, 1 << 16));
        const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(out.size() - filled, 1u << 30));
        DWORD n = 0;
        if (!::ReadFile(handleOf(handle_), out.data() + filled, chunk, &n, nullptr)) {
            out.resize(filled);
            return false;
        }
        if (n == 0)
            break;
        filled += n;
        want = 0;
    }
    out.resize(filled);
    return true;
}

std::int64_t File::readSome(char* into, std::size_t size)
{
    DWORD n = 0;
    const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(size, 1u << 30));
    if (!::ReadFile(handleOf(handle_), into, chunk, &n, nullptr))
        return -1;
    return n;
}

bool File::write(std::string_view bytes)
{
    while (!bytes.empty()) {
        DWORD n = 0;
        const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1u << 30));
        if (!::WriteFile(handleOf(handle_), bytes.data(), chunk, &n, nullptr))
            return false;
        bytes.remove_prefix(n);
    }
    return true;
}

std::int64_t File::writeSomeAt(std::uint64_t offset, std::string_view bytes)
{
    return seam::inPlaceWrite(*this, bytes.data(), bytes.size(), offset);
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

bool File::reserve(std::uint64_t size)
{
    FILE_ALLOCATION_INFO allocation{};
    allocation.AllocationSize.QuadPart = static_cast<LONGLONG>(size);
    if (::SetFileInformationByHandle(handleOf(handle_), FileAllocationInfo, &allocation, sizeof allocation))
        return true;
    const DWORD error = ::GetLastError();
    return error != ERROR_DISK_FULL && error != ERROR_HANDLE_DISK_FULL && error != ERROR_DISK_QUOTA_EXCEEDED;
}

bool File::resize(std::uint64_t size)
{
    FILE_END_OF_FILE_INFO end{};
    end.EndOfFile.QuadPart = static_cast<LONGLONG>(size);
    return ::SetFileInformationByHandle(handleOf(handle_), FileEndOfFileInfo, &end, sizeof end);
}

bool File::sync()
{
    return ::FlushFileBuffers(handleOf(handle_));
}

bool File::carryAttributesOf(File& old, const Status&)
{
    // ReplaceFileW carries the ACL, attributes and streams, or fails; a
    // backup, which takes its name by a move, gets the attributes here
    // (hidden, archive and the like). Read-only waits: the file is still
    // written, and a read-only table is never saved.
    FILE_BASIC_INFO basic{};
    if (!::GetFileInformationByHandleEx(handleOf(old.handle_), FileBasicInfo, &basic, sizeof basic))
        return true;
    FILE_BASIC_INFO carried{};
    carried.FileAttributes = basic.FileAttributes & ~static_cast<DWORD>(FILE_ATTRIBUTE_READONLY);
    if (carried.FileAttributes == 0)
        carried.FileAttributes = FILE_ATTRIBUTE_NORMAL;
    ::SetFileInformationByHandle(handleOf(handle_), FileBasicInfo, &carried, sizeof carried);
    return true;
}

void File::takeNewFileMode() {}

bool File::close()
{
    const HANDLE handle = handleOf(handle_);
    handle_ = INVALID_HANDLE_VALUE;
    return ::CloseHandle(handle);
}

bool removeFile(const std::string& path)
{
    return ::DeleteFileW(widePath(path).c_str());
}

bool replaceWith(File& file, const std::string& from, const std::string& to, const std::string& aside,
                 ErrorCode& error)
{
    const std::wstring source = widePath(from);
    const std::wstring target = widePath(to);
    const std::wstring old = widePath(aside);
    // ReplaceFileW opens the new file without sharing it for writing: the
    // handle that wrote it gives way to one that only reads, which takes
    // the lock over at once, so the file is never long unlocked.
    if (file.valid()) {
        File reading = File::open(from, File::Access::Read, error);
        if (reading.valid()) {
            file.close();
            ErrorCode ignored = 0;
            reading.lock(true, ignored);
            file = std::move(reading);
        }
    }
    // No flag to ignore ACL or merge errors: a file whose ACL, attributes or
    // streams cannot be carried is saved in place instead. With a name for
    // the old file, a replacement that cannot be moved leaves both names.
    const auto replace = [&] {
        return ::ReplaceFileW(target.c_str(), source.c_str(), old.c_str(), REPLACEFILE_WRITE_THROUGH, nullptr,
                              nullptr);
    };
    bool replaced = replace();
    error = lastError();
    // Where the replace takes no file that is open at all (Wine), the lock
    // goes a moment early: another copy that takes the file for a leftover
    // then makes the replace fail, and the caller writes into the table.
    if (!replaced && error == ERROR_SHARING_VIOLATION && file.valid()) {
        file.close();
        replaced = replace();
        error = lastError();
    }
    if (replaced) {
        ::DeleteFileW(old.c_str());
        return true;
    }
    if (error == ERROR_UNABLE_TO_MOVE_REPLACEMENT_2) {
        // The old file is under `aside`, the new one under `from`: the old
        // one goes back; should that fail too, both stay where they are.
        ::MoveFileExW(old.c_str(), target.c_str(), MOVEFILE_WRITE_THROUGH);
        return false;
    }
    // No file to replace: a plain move, which never replaces.
    if (isMissing(error) && ::GetFileAttributesW(target.c_str()) == INVALID_FILE_ATTRIBUTES) {
        if (::MoveFileExW(source.c_str(), target.c_str(), MOVEFILE_WRITE_THROUGH))
            return true;
        error = lastError();
    }
    return false;
}

bool renameNoReplace(const std::string& from, const std::string& to, ErrorCode& error)
{
    if (::MoveFileExW(widePath(from).c_str(), widePath(to).c_str(), MOVEFILE_WRITE_THROUGH))
        return true;
    error = lastError();
    return false;
}

bool syncFolder(const std::string& folder, ErrorCode& error)
{
    // A folder opened for writing can be flushed; where that is not allowed,
    // REPLACEFILE_WRITE_THROUGH and MOVEFILE_WRITE_THROUGH have done it.
    const HANDLE handle = ::CreateFileW(widePath(folder).c_str(), GENERIC_READ | GENERIC_WRITE, kShareAll, nullptr,
                                        OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return true;
    const bool ok = ::FlushFileBuffers(handle) || ::GetLastError() == ERROR_ACCESS_DENIED ||
                    ::GetLastError() == ERROR_INVALID_FUNCTION;
    error = lastError();
    ::CloseHandle(handle);
    return ok;
}

}  // namespace vt::native

namespace vt::seam {

std::int64_t systemInPlaceWrite(native::File& file, const void* bytes, std::size_t size, std::uint64_t offset)
{
    OVERLAPPED at{};
    at.Offset = static_cast<DWORD>(offset);
    at.OffsetHigh = static_cast<DWORD>(offset >> 32);
    DWORD n = 0;
    const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(size, 1u << 30));
    if (!::WriteFile(static_cast<HANDLE>(file.handle()), bytes, chunk, &n, &at))
        return -1;
    return n;
}

}  // namespace vt::seam
