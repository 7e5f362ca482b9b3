// The file functions of file_io.h on Windows, over the native layer: the same
// rules and messages as on POSIX, with ReplaceFileW keeping the replaced
// file's ACLs, attributes and streams where POSIX copies owners, modes and
// extended attributes by hand.

#include "table/file_io.h"

#include <algorithm>
#include <new>
#include <vector>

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
const std::string kProgramFolder = "vantor-types";
const std::string kRecoverySuffix = ".recovery";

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

std::string folderPrefixOf(const std::string& path)
{
    const std::size_t slash = native::lastSeparator(path);
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// A file being written under a temporary name beside its final one, locked
// so that no other copy of the editor takes it for a leftover. Unless
// committed() is called, the temporary file is removed again.
class TempFile {
public:
    explicit TempFile(const std::string& finalPath) : file_(File::createBeside(finalPath, path_, error_))
    {
        ErrorCode ignored = 0;
        if (file_.valid())
            file_.lock(true, ignored);
    }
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

// The bytes of the file at `path` now, read anew; nullopt when it cannot be read.
std::optional<std::string> bytesOf(const std::string& path)
{
    ErrorCode error = 0;
    File file = File::open(path, File::Access::Read, error);
    std::string bytes;
    if (!file.valid() || !file.readToEnd(bytes))
        return std::nullopt;
    return bytes;
}

std::string notARegularFile(Kind kind)
{
    switch (kind) {
    case Kind::Regular:
        return {};
    case Kind::Folder:
        return "на месте файла находится папка";
    case Kind::Device:
        return "на месте файла находится устройство";
    default:
        return "на месте файла находится не обычный файл";
    }
}

// Nothing, or a regular file reached through links if need be; anything
// else under the name is refused with `what` before it.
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

File openTableFile(const std::string& path, File::Access access, Status& st, ErrorCode& error)
{
    if (!regularFileExists(path, kOpen, st)) {
        error = native::missing();
        return File();
    }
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

// Removes what saves of `target` that no longer run left beside it: their
// temporary files (".<name>.XXXXXX", of the table and of its backup) and
// their recovery file when `withRecovery`. A file another copy of the
// editor holds locked is in use and stays.
void removeLeftovers(const std::string& target, bool withRecovery)
{
    const std::string folder = folderPrefixOf(target);
    const std::string prefix = "." + native::fileNameOf(target) + ".";
    const std::optional<std::vector<std::string>> names = native::namesIn(folder.empty() ? "." : folder);
    if (!names)
        return;
    for (const std::string& name : *names) {
        if (name.compare(0, prefix.size(), prefix) != 0)
            continue;
        std::string_view rest = std::string_view(name).substr(prefix.size());
        if (rest.substr(0, 4) == "old.")
            rest.remove_prefix(4);
        const bool temporary = rest.size() == 6 && std::all_of(rest.begin(), rest.end(), [](char c) {
            return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        });
        if (!temporary && !(withRecovery && name == prefix + kRecoverySuffix.substr(1)))
            continue;
        const std::string path = folder + name;
        ErrorCode error = 0;
        File file = File::open(path, File::Access::Read, error);
        Status st;
        if (file.valid() && file.status(st) && st.kind == Kind::Regular && file.lock(true, error)) {
            file.close();
            native::removeFile(path);
        }
    }
}

// Writes the content to a new file beside `target` and puts it in the
// target's place. False, having changed nothing, where the folder takes no
// new file. `existed` tells whether there is an old file.
bool replaceThroughNewFile(const std::string& path, const std::string& target, bool existed,
                           const ContentWriter& content)
{
    TempFile temp(target);
    if (!temp.ok()) {
        if (existed && native::isDenied(temp.error()))
            return false;
        fail(kWrite, path, temp.error());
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
    return true;
}

std::string recoveryFileIn(const std::string& folder, const std::string& target, const Status& st)
{
    // Named by the file's identity too: two tables of one name in two
    // folders share the state folder.
    return folder + "/" + native::fileNameOf(target) + "-" + std::to_string(st.identity.volume) + "-" +
           std::to_string(st.identity.index) + kRecoverySuffix;
}

// Creates and locks the recovery file of `target`, beside it or else in the
// user's state folder; invalid with `error` set when neither takes it.
File createRecoveryFile(const std::string& target, const Status& st, std::string& recoveryPath, ErrorCode& error)
{
    const auto create = [&](const std::string& candidate) {
        File file = File::create(candidate, error);
        if (!file.valid())
            return file;
        if (!file.lock(true, error) || !file.resize(0))
            return File();
        recoveryPath = candidate;
        return file;
    };
    File file = create(recoveryFileBeside(target));
    if (file.valid() || !native::isDenied(error))
        return file;
    const std::string folder = recoveryFolder();
    if (folder.empty() || !native::makeFolders(folder, error))
        return File();
    return create(recoveryFileIn(folder, target, st));
}

// Writes the content into the file itself, for a file that a new file cannot
// replace: both texts go to a recovery file first, then the space is
// reserved, and a write that fails puts the old bytes back.
void writeInPlace(File& file, const std::string& path, const std::string& target, const Status& st,
                  const ContentWriter& content)
{
    std::string old;
    if (!file.readToEnd(old))
        fail(kWrite, path, native::lastError());
    std::string text;
    text.reserve(old.size() + old.size() / 8);
    content([&](std::string_view piece) { text.append(piece); });

    std::string recoveryPath;
    ErrorCode error = 0;
    File recovery = createRecoveryFile(target, st, recoveryPath, error);
    if (!recovery.valid()) {
        fail(kWrite, path, "не удалось сохранить прежнее содержимое перед записью ни рядом с файлом, ни в " +
                               quoted(recoveryFolder()) + ": " + native::reason(error) + ". Файл не изменён.");
    }
    const std::string header = RecoveryRecord::header(target, old, text);
    if (!recovery.write(header) || !recovery.write(old) || !recovery.write(text) || !recovery.sync()) {
        error = native::lastError();
        recovery.close();
        native::removeFile(recoveryPath);
        fail(kWrite, path, native::reason(error) + " (при записи " + quoted(recoveryPath) + "). Файл не изменён.");
    }

    const bool reserved = text.size() <= old.size() || file.reserve(text.size());
    error = native::lastError();
    if (reserved) {
        if (file.writeAt(0, text) && file.resize(text.size()) && file.sync()) {
            recovery.close();
            native::removeFile(recoveryPath);
            return;
        }
        error = native::lastError();
    }
    if (reserved)
        file.writeAt(0, old);
    file.resize(old.size());
    file.sync();
    if (bytesOf(path) == old) {
        recovery.close();
        native::removeFile(recoveryPath);
        fail(kWrite, path, native::reason(error) + (reserved ? ". Прежнее содержимое файла восстановлено."
                                                             : ". Файл не изменён."));
    }
    fail(kWrite, path,
         native::reason(error) + ". Прежнее содержимое восстановить не удалось: файл может быть испорчен. Его "
                                 "прежнее содержимое сохранено в " + quoted(recoveryPath) +
             "; при следующем открытии таблицы редактор предложит восстановить его.");
}

void removeLeftoversAfterSave(const std::string& target, const Status* st) noexcept
{
    try {
        removeLeftovers(target, true);
        if (st == nullptr || recoveryFolder().empty())
            return;
        const std::string inState = recoveryFileIn(recoveryFolder(), target, *st);
        ErrorCode error = 0;
        File stale = File::open(inState, File::Access::Read, error);
        if (stale.valid() && stale.lock(true, error)) {
            stale.close();
            native::removeFile(inState);
        }
    } catch (const std::bad_alloc&) {
    }
}

}  // namespace

void refuseTooLarge(const std::string& path, std::uint64_t size, std::size_t maxBytes)
{
    fail(kRead, path, "файл слишком велик для таблицы типов: его размер " + sizeText(size) +
                          ", а таблица может занимать не больше " + sizeText(maxBytes));
}

void requireFolderOf(const std::string& path, const std::string& what)
{
    const std::string folder = native::folderOf(path);
    ErrorCode error = 0;
    const std::optional<Status> st = native::statusOf(folder, error);
    if (st && st->kind == Kind::Folder)
        return;
    fail(what, path, "папка " + quoted(folder) + " не найдена. Возможно, съёмный диск извлечён, сетевая "
                     "папка отключена или папка переименована");
}

std::optional<std::string> readWholeFile(const std::string& path, std::size_t maxBytes)
{
    Status st;
    ErrorCode error = 0;
    File file = openTableFile(path, File::Access::Read, st, error);
    if (!file.valid()) {
        if (native::isMissing(error)) {
            requireFolderOf(path, kRead);
            return std::nullopt;
        }
        fail(kRead, path, error);
    }
    if (static_cast<std::uint64_t>(st.size) > maxBytes)
        refuseTooLarge(path, static_cast<std::uint64_t>(st.size), maxBytes);
    if (!file.lock(false, error))
        fail(kRead, path, error);
    std::string bytes;
    if (!file.readToEnd(bytes))
        fail(kRead, path, native::lastError());
    if (bytes.size() > maxBytes)
        refuseTooLarge(path, bytes.size(), maxBytes);
    return bytes;
}

void replaceFile(const std::string& path, std::string_view bytes)
{
    replaceFile(path, [bytes](const auto& put) { put(bytes); });
}

void replaceFile(const std::string& path, const ContentWriter& content)
{
    std::string target;
    Status st;
    bool existed = false;
    try {
        ErrorCode error = 0;
        // Opened for writing even when a new file takes its place: a
        // read-only file is refused, as writing into it would be.
        File file = openTableFile(path, File::Access::ReadWrite, st, error);
        if (!file.valid()) {
            if (!native::isMissing(error))
                fail(kWrite, path, error);
            // No file: a new table, unless its folder has gone.
            requireFolderOf(path, kWrite);
            target = path;
            replaceThroughNewFile(path, path, false, content);
        } else {
            if (!file.lock(true, error))
                fail(kWrite, path, error);
            existed = true;
            target = resolveTarget(path);
            // A new file would leave the other names of a hard link on the old content.
            if (st.links != 1 || !replaceThroughNewFile(path, target, true, content))
                writeInPlace(file, path, target, st, content);
        }
    } catch (const std::bad_alloc&) {
        fail(kWrite, path, native::reason(native::outOfMemory()) + ". Файл не изменён.");
    }
    removeLeftoversAfterSave(target, existed ? &st : nullptr);
}

std::string recoveryFileBeside(const std::string& path)
{
    return folderPrefixOf(path) + "." + native::fileNameOf(path) + kRecoverySuffix;
}

std::string recoveryFolder()
{
    const std::string local = native::environment("LOCALAPPDATA");
    return local.empty() ? std::string() : local + "/" + kProgramFolder;
}

std::optional<UnfinishedSave> findUnfinishedSave(const std::string& path)
{
    ErrorCode error = 0;
    const std::optional<Status> st = native::statusOf(path, error);
    if (!st || st->kind != Kind::Regular)
        return std::nullopt;
    const std::string target = native::resolvedPath(path, error).value_or(path);
    removeLeftovers(target, false);

    std::vector<std::string> candidates{recoveryFileBeside(target)};
    if (!recoveryFolder().empty())
        candidates.push_back(recoveryFileIn(recoveryFolder(), target, *st));
    for (const std::string& candidate : candidates) {
        auto file = std::make_shared<File>(File::open(candidate, File::Access::Read, error));
        Status rst;
        // Locked: its save is running in another copy of the editor.
        if (!file->valid() || !file->status(rst) || rst.kind != Kind::Regular || !file->lock(true, error))
            continue;
        std::optional<RecoveryRecord> record;
        std::optional<std::string> table;
        try {
            std::string bytes;
            if (!file->readToEnd(bytes))
                continue;
            record = RecoveryRecord::parse(std::move(bytes));
            if (!record) {
                file->close();
                native::removeFile(candidate);
                continue;
            }
            table = bytesOf(target);
            if (!table)
                continue;
        } catch (const std::bad_alloc&) {
            continue;
        }
        if (*table == record->written()) {
            file->close();
            native::removeFile(candidate);
            continue;
        }
        const bool untouched = *table == record->before();
        return UnfinishedSave{candidate, std::move(*record), untouched, std::shared_ptr<void>(file)};
    }
    return std::nullopt;
}

void finishUnfinishedSave(const std::string& path, const UnfinishedSave& save, bool written)
{
    Status st;
    ErrorCode error = 0;
    File file = openTableFile(path, File::Access::ReadWrite, st, error);
    if (!file.valid())
        fail(kWrite, path, error);
    if (!file.lock(true, error))
        fail(kWrite, path, error);
    const std::string_view text = written ? save.record.written() : save.record.before();
    if (!file.writeAt(0, text) || !file.resize(text.size()) || !file.sync()) {
        fail(kWrite, path, native::reason(native::lastError()) + ". Оба варианта таблицы по-прежнему хранятся в " +
                               quoted(save.recoveryPath));
    }
    // The recovery file is held open, and locked, by `save`; a file opened
    // for sharing its removal goes once that closes.
    native::removeFile(save.recoveryPath);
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
    try {
        if (!source.readToEnd(bytes))
            cannotRead(native::lastError());
    } catch (const std::bad_alloc&) {
        fail(kBackup, to, native::outOfMemory());
    }

    TempFile temp(to);
    if (!temp.ok())
        fail(kBackup, to, temp.error());
    if (!temp.file().write(bytes) || !temp.file().sync() || !temp.close())
        fail(kBackup, to, native::lastError());
    // The name is given without replacing anything, so a backup that
    // appeared meanwhile is kept as it is.
    if (native::renameNoReplace(temp.path(), to, error)) {
        temp.committed();
        return true;
    }
    if (!native::isTaken(error))
        fail(kBackup, to, error);
    // Whatever took the name meanwhile is judged by the same rule.
    regularFileExists(to, kBackup, st);
    return false;
}

}  // namespace vt
