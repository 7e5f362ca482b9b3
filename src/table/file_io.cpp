#include "table/file_io.h"

#include "table/errors.h"
#include "table/native_file.h"

namespace vt {

namespace {

using native::ErrorCode;
using native::File;
using native::Kind;
using native::Status;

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

[[noreturn]] void fail(const std::string& what, const std::string& path, ErrorCode error)
{
    fail(what, path, native::reason(error));
}

// A file being written under a temporary name beside its final one. Unless
// committed() is called, the temporary file is removed again.
class TempFile {
public:
    explicit TempFile(const std::string& finalPath) : file_(File::createBeside(finalPath, path_, error_)) {}
    ~TempFile()
    {
        if (file_.valid())
            file_.close();
        if (!path_.empty() && !committed_)
            native::removeFile(path_);
    }
    TempFile(const TempFile&) = delete;
    TempFile& operator=(const TempFile&) = delete;

    bool ok() const { return file_.valid(); }
    // Why it could not be made.
    ErrorCode error() const { return error_; }
    File& file() { return file_; }
    const std::string& path() const { return path_; }
    bool close() { return file_.close(); }
    void committed() { committed_ = true; }

private:
    std::string path_;
    ErrorCode error_ = 0;
    File file_;
    bool committed_ = false;
};

// Why a table can be neither read from nor written to what stands under its
// name; empty for a regular file.
std::string notARegularFile(Kind kind)
{
    switch (kind) {
    case Kind::Regular:
        return {};
    case Kind::Folder:
        return "на месте файла находится папка";
    case Kind::Fifo:
        return "на месте файла находится именованный канал";
    case Kind::Device:
        return "на месте файла находится устройство";
    case Kind::Socket:
        return "на месте файла находится сокет";
    case Kind::Other:
        break;
    }
    return "на месте файла находится не обычный файл";
}

// The one rule for what may stand under the name of a table or its backup:
// nothing, or a regular file, reached through symbolic links if need be.
// Gives false for nothing and true for a regular file (its status in `st`);
// throws, with `what` before the name, for anything else: a folder, a FIFO, a
// device, a symbolic link that leads nowhere.
bool regularFileExists(const std::string& path, const std::string& what, Status& st)
{
    ErrorCode error = 0;
    if (const std::optional<Status> status = native::statusOf(path, error)) {
        st = *status;
        const std::string refusal = notARegularFile(st.kind);
        if (!refusal.empty())
            fail(what, path, refusal);
        return true;
    }
    if (!native::isMissing(error))
        fail(what, path, error);
    if (native::isLink(path))
        fail(what, path, "это символьная ссылка на несуществующий файл");
    return false;
}

// Opens the table file under `path` by the rule above; an invalid file with
// `error` set when there is no file or it cannot be opened. `st` describes
// what was opened.
File openTableFile(const std::string& path, File::Access access, Status& st, ErrorCode& error)
{
    if (!regularFileExists(path, kOpen, st)) {
        error = native::missing();
        return File();
    }
    // Something that took the file's place meanwhile is refused here.
    File file = File::open(path, access, error);
    if (!file.valid())
        return file;
    if (!file.status(st)) {
        error = native::lastError();
        return File();
    }
    const std::string refusal = notARegularFile(st.kind);
    if (!refusal.empty())
        fail(kOpen, path, refusal);
    return file;
}

// The file a save writes: a symbolic link is followed, so the link stays.
std::string resolveTarget(const std::string& path)
{
    if (!native::isLink(path))
        return path;
    ErrorCode error = 0;
    const std::optional<std::string> resolved = native::resolvedPath(path, error);
    if (!resolved)
        fail(kWrite, path, error);
    return *resolved;
}

// Makes a rename or link in the folder of `path` durable, so that a crash
// soon after cannot bring the old file back or take the new name away.
void syncFolder(const std::string& path, const std::string& shownPath)
{
    ErrorCode error = 0;
    if (!native::syncFolderOf(path, error))
        throw Error("Файл " + quoted(shownPath) + " записан, но его папка могла не сохраниться на диске: " +
                    native::reason(error));
}

// Writes the content to a new file beside `target` and renames it over the
// target. Gives false, having changed nothing, where a new file cannot stand
// in for the old one: the folder takes no new file, or the new file cannot
// carry the old one's owner, group and permission bits. `old` is null when
// there is no old file.
bool replaceThroughNewFile(const std::string& path, const std::string& target, const Status* old,
                           const ContentWriter& content)
{
    TempFile temp(target);
    if (!temp.ok()) {
        if (old != nullptr && native::isDenied(temp.error()))
            return false;
        fail(kWrite, path, temp.error());
    }
    if (old == nullptr) {
        if (!temp.file().takeDefaultMode())
            fail(kWrite, path, native::lastError());
    } else if (!temp.file().carryOwnership(*old)) {
        return false;
    }
    ErrorCode writeError = 0;
    content([&](std::string_view piece) {
        if (writeError == 0 && !temp.file().write(piece))
            writeError = native::lastError();
    });
    if (writeError != 0)
        fail(kWrite, path, writeError);
    if (!temp.file().sync() || !temp.close())
        fail(kWrite, path, native::lastError());
    ErrorCode error = 0;
    if (!native::replaceWith(temp.path(), target, error))
        fail(kWrite, path, error);
    temp.committed();
    syncFolder(target, path);
    return true;
}

// Writes the content into the file itself, for a file that a new file cannot
// replace. Both texts are held in memory: the space is reserved first, so that
// a full disk or a size limit fails before a byte changes, and a write that
// fails later puts the old bytes back.
void writeInPlace(File& file, const std::string& path, const ContentWriter& content)
{
    std::string old;
    if (!file.readToEnd(old))
        fail(kWrite, path, native::lastError());
    std::string text;
    // An edited table is usually about as long as it was.
    text.reserve(old.size() + old.size() / 8);
    content([&](std::string_view piece) { text.append(piece); });
    const std::uint64_t oldSize = old.size();
    const std::uint64_t newSize = text.size();

    ErrorCode error = 0;
    const bool reserved = newSize <= oldSize || file.reserve(newSize);
    if (!reserved)
        error = native::lastError();
    if (reserved) {
        if (file.writeAt(0, text) && file.resize(newSize) && file.sync())
            return;
        error = native::lastError();
    }
    // A reservation that failed changed no byte, but half way through it may
    // have made the file longer.
    const bool restored = (!reserved || file.writeAt(0, old)) && file.resize(oldSize) && file.sync();
    const char* outcome = !restored ? ". Прежнее содержимое восстановить не удалось: файл может быть испорчен."
                          : reserved ? ". Прежнее содержимое файла восстановлено."
                                     : ". Файл не изменён.";
    fail(kWrite, path, native::reason(error) + outcome);
}

}  // namespace

std::optional<std::string> readWholeFile(const std::string& path)
{
    Status st;
    ErrorCode error = 0;
    File file = openTableFile(path, File::Access::Read, st, error);
    if (!file.valid()) {
        if (native::isMissing(error))
            return std::nullopt;
        fail(kRead, path, error);
    }
    if (!file.lock(false, error))
        fail(kRead, path, error);
    std::string bytes;
    if (!file.readToEnd(bytes))
        fail(kRead, path, native::lastError());
    return bytes;
}

void replaceFile(const std::string& path, std::string_view bytes)
{
    replaceFile(path, [bytes](const auto& put) { put(bytes); });
}

void replaceFile(const std::string& path, const ContentWriter& content)
{
    Status st;
    ErrorCode error = 0;
    // Opened for writing even when a new file takes its place: a file its
    // owner made read-only is refused, as writing into it would be, and NFS
    // grants an exclusive lock only on a descriptor open for writing.
    File file = openTableFile(path, File::Access::ReadWrite, st, error);
    if (!file.valid()) {
        if (!native::isMissing(error))
            fail(kWrite, path, error);
        replaceThroughNewFile(path, path, nullptr, content);
        return;
    }
    if (!file.lock(true, error))
        fail(kWrite, path, error);
    // A new file would leave the other names of a hard link on the old content.
    if (st.links == 1 && replaceThroughNewFile(path, resolveTarget(path), &st, content))
        return;
    writeInPlace(file, path, content);
}

bool copyIfAbsent(const std::string& from, const std::string& to)
{
    Status st;
    if (regularFileExists(to, kBackup, st))
        return false;
    ErrorCode error = 0;
    File source = openTableFile(from, File::Access::Read, st, error);
    if (!source.valid() && native::isMissing(error))
        return false;
    const auto cannotRead = [&](ErrorCode reason) {
        fail(kBackup, to, "не удалось прочитать " + quoted(from) + ": " + native::reason(reason));
    };
    if (!source.valid())
        cannotRead(error);
    if (!source.lock(false, error))
        cannotRead(error);
    std::string bytes;
    if (!source.readToEnd(bytes))
        cannotRead(native::lastError());

    TempFile temp(to);
    if (!temp.ok())
        fail(kBackup, to, temp.error());
    // The backup takes the owner where it can, the permission bits always.
    if (!temp.file().carryOwnership(st) && !temp.file().carryMode(st))
        fail(kBackup, to, native::lastError());
    if (!temp.file().write(bytes) || !temp.file().sync() || !temp.close())
        fail(kBackup, to, native::lastError());
    // The name is given without replacing anything, so a backup that appeared
    // meanwhile is kept as it is.
    if (native::renameNoReplace(temp.path(), to, error)) {
        temp.committed();
        syncFolder(to, to);
        return true;
    }
    if (!native::isTaken(error))
        fail(kBackup, to, error);
    // Whatever took the name meanwhile is judged by the same rule.
    regularFileExists(to, kBackup, st);
    return false;
}

}  // namespace vt
