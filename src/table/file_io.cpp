// The reading and saving of table files, written once over the native layer
// (native_file.h). The order of a save, its recovery file, the cleanup of what
// a dead save left and every message live here; each system answers only the
// small questions of native_file_posix.cpp and native_file_win32.cpp.

#include "table/file_io.h"

#include <algorithm>
#include <new>
#include <random>
#include <vector>

#include "table/errors.h"
#include "table/file_io_seam.h"
#include "table/native_file.h"

namespace vt {

namespace seam {
std::int64_t (*inPlaceWrite)(native::File&, const void*, std::size_t, std::uint64_t) = systemInPlaceWrite;
bool (*replace)(native::File&, const std::string&, const std::string&, const std::string&, native::ErrorCode&) =
    native::replaceWith;
void (*savePoint)() = nullptr;
}  // namespace seam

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
// The mark of the editor's temporary files, after ".<name>.": no other tool
// names its files so, and only files so named are ever taken for leftovers.
const std::string kTemporaryMark = "vantor-types-";

void reached()
{
    if (seam::savePoint != nullptr)
        seam::savePoint();
}

// A path as the system writes it, as the status bar shows it: with '\' on
// Windows, where a path may have come with '/'.
std::string shown(std::string path)
{
    if (native::isSeparator('\\'))
        std::replace(path.begin(), path.end(), '/', '\\');
    return path;
}

std::string quoted(const std::string& path)
{
    return "«" + shown(path) + "»";
}

[[noreturn]] void fail(const std::string& what, const std::string& path, const std::string& reason)
{
    throw Error(what + " " + quoted(path) + ": " + reason);
}

[[noreturn]] void fail(const std::string& what, const std::string& path, ErrorCode error)
{
    fail(what, path, native::reason(error));
}

// The folder part of a path with its separator, empty for a bare name.
std::string folderPrefixOf(const std::string& path)
{
    const std::size_t slash = native::lastSeparator(path);
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// Six letters or digits, different in every call.
std::string randomSuffix()
{
    static std::mt19937_64 random{std::random_device{}() ^ static_cast<std::uint64_t>(native::nowNs())};
    static constexpr char kDigits[] = "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";
    std::string suffix;
    for (std::uint64_t n = random(); suffix.size() < 6; n /= 62)
        suffix.push_back(kDigits[n % 62]);
    return suffix;
}

// A file being written under a temporary name beside its final one
// (".<name>.vantor-types-XXXXXX"), locked while it is written so that no other
// copy of the editor takes it for a leftover. Unless committed() is called,
// the temporary file is removed again.
class TempFile {
public:
    explicit TempFile(const std::string& finalPath)
    {
        for (int attempt = 0; attempt < 100; ++attempt) {
            path_ = folderPrefixOf(finalPath) + "." + native::fileNameOf(finalPath) + "." + kTemporaryMark +
                    randomSuffix();
            file_ = File::createNew(path_, error_);
            if (!file_.valid()) {
                if (native::isTaken(error_))
                    continue;
                path_.clear();
                return;
            }
            // Another copy may have taken the fresh file for a leftover and
            // removed it between its creation and the lock: then try anew. A
            // file system that cannot lock leaves the file unlocked, and the
            // other copies cannot lock it either, so they leave it alone.
            ErrorCode lockError = 0;
            Status st;
            if (file_.lock(true, lockError) && file_.status(st) && st.links > 0) {
                reached();
                return;
            }
            file_ = File();
        }
        path_.clear();
    }
    ~TempFile()
    {
        if (path_.empty() || committed_)
            return;
        native::removeFile(path_);
        file_.close();
    }
    TempFile(const TempFile&) = delete;
    TempFile& operator=(const TempFile&) = delete;

    bool ok() const { return file_.valid(); }
    ErrorCode error() const { return error_; }
    File& file() { return file_; }
    const std::string& path() const { return path_; }
    // The file keeps its name: the file is now the table, its backup, or
    // the only copy of a text that could not be put in place.
    void committed() { committed_ = true; }

private:
    std::string path_;
    ErrorCode error_ = 0;
    File file_;
    bool committed_ = false;
};

// Writes `bytes` at the end of what the file was given so far, with a save
// point after each piece.
bool writeAll(File& file, std::string_view bytes)
{
    if (!file.write(bytes))
        return false;
    reached();
    return true;
}

// Writes `bytes` at the start of the file, through the in-place seam.
// `reach` tells how far the file's bytes may have changed, also after a
// failure: a write that fails may have changed any byte it was given.
bool writeAtStart(File& file, std::string_view bytes, std::size_t& reach)
{
    std::size_t written = 0;
    reach = 0;
    while (!bytes.empty()) {
        reach = written + bytes.size();
        const std::int64_t n = file.writeSomeAt(written, bytes);
        if (n < 0)
            return false;
        bytes.remove_prefix(static_cast<std::size_t>(n));
        written += static_cast<std::size_t>(n);
        reach = written;
        reached();
    }
    return true;
}

// The bytes of the file at `path` now, read through a handle of its own;
// nullopt when it cannot be read.
std::optional<std::string> bytesOf(const std::string& path)
{
    ErrorCode error = 0;
    File file = File::open(path, File::Access::Read, error);
    std::string bytes;
    if (!file.valid() || !file.readToEnd(bytes))
        return std::nullopt;
    return bytes;
}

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
    default:
        return "на месте файла находится не обычный файл";
    }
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

// Opens the table file under `path` by the rule above; invalid with `error`
// set when there is no file or it cannot be opened. `st` describes what was
// opened.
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

// Makes the new name in `folder` durable; `shownPath` is the file the
// message names.
void syncFolder(const std::string& folder, const std::string& shownPath)
{
    ErrorCode error = 0;
    if (!native::syncFolder(folder, error))
        throw Error("Файл " + quoted(shownPath) + " записан, но его папка могла не сохраниться на диске: " +
                    native::reason(error));
    reached();
}

// Whether `name` carries the editor's mark of a temporary file of `table`
// (or of its backup): ".<table>." or ".<table>.old.", the mark, six letters
// or digits.
bool isTemporaryOf(std::string_view name, const std::string& table)
{
    const std::string prefix = "." + table + ".";
    if (name.substr(0, prefix.size()) != prefix)
        return false;
    std::string_view rest = name.substr(prefix.size());
    if (rest.substr(0, 4) == "old.")
        rest.remove_prefix(4);
    if (rest.substr(0, kTemporaryMark.size()) != kTemporaryMark)
        return false;
    rest.remove_prefix(kTemporaryMark.size());
    return rest.size() == 6 && std::all_of(rest.begin(), rest.end(), [](char c) {
        return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    });
}

// Opens a leftover and locks it: invalid when it is not a regular file or
// another copy of the editor holds it (its save is running).
File lockedLeftover(const std::string& path)
{
    ErrorCode error = 0;
    File file = File::open(path, File::Access::Read, error);
    Status st;
    if (!file.valid() || !file.status(st) || st.kind != Kind::Regular || !file.lock(true, error))
        return File();
    return file;
}

// Whether a recovery file is the editor's: it begins with the recovery
// header, or with a part of it where a crash cut it short.
bool carriesRecoveryMark(File& file, std::string& bytes)
{
    return file.readToEnd(bytes) && RecoveryRecord::carriesMark(bytes);
}

// Removes what saves of `target` that no longer run left beside it: their
// temporary files and, when `withRecovery`, their recovery file. Only files
// with the editor's mark go; a file another copy holds locked stays.
void removeLeftovers(const std::string& target, bool withRecovery)
{
    const std::string folder = folderPrefixOf(target);
    const std::string table = native::fileNameOf(target);
    const std::optional<std::vector<std::string>> names = native::namesIn(folder.empty() ? "." : folder);
    if (!names)
        return;
    for (const std::string& name : *names) {
        const bool recovery = withRecovery && name == "." + table + kRecoverySuffix;
        if (!recovery && !isTemporaryOf(name, table))
            continue;
        File file = lockedLeftover(folder + name);
        std::string bytes;
        if (file.valid() && (!recovery || carriesRecoveryMark(file, bytes)))
            native::removeFile(folder + name);
    }
}

std::string recoveryFolderPath()
{
    std::string state = native::stateFolder();
    if (state.empty())
        return {};
    if (!native::isSeparator(state.back()))
        state += '/';
    return state + kProgramFolder;
}

// The ending of the names of recovery files of one file in the state folder:
// named by the file's identity, so that any of its names finds it and two
// tables of one name in two folders are told apart.
std::string identityEnding(const Status& st)
{
    return "-" + std::to_string(st.identity.volume) + "-" + std::to_string(st.identity.index) + kRecoverySuffix;
}

std::string recoveryFileIn(const std::string& folder, const std::string& target, const Status& st)
{
    return folder + "/" + native::fileNameOf(target) + identityEnding(st);
}

// The recovery files of the file `st` in the state folder, under any of its names.
std::vector<std::string> recoveryFilesInStateFolder(const Status& st)
{
    std::vector<std::string> found;
    const std::string folder = recoveryFolderPath();
    if (folder.empty())
        return found;
    const std::string ending = identityEnding(st);
    for (const std::string& name : native::namesIn(folder).value_or(std::vector<std::string>())) {
        if (name.size() > ending.size() && name.compare(name.size() - ending.size(), ending.size(), ending) == 0)
            found.push_back(folder + "/" + name);
    }
    return found;
}

// Creates and locks the recovery file of `target`. A file with one name keeps
// it beside itself, where a user finds it; a file with more names keeps it in
// the state folder, named by its identity, which every name of it finds.
// Either takes the other place when its own refuses. Invalid with `error`
// set when neither takes it: a refusal for want of rights is told over a
// missing folder that follows from it.
File createRecoveryFile(const std::string& target, const Status& st, std::string& recoveryPath, ErrorCode& error)
{
    const auto create = [&](const std::string& candidate, ErrorCode& why) {
        File file = File::create(candidate, why);
        if (!file.valid())
            return file;
        if (!file.lock(true, why) || !file.resize(0)) {
            if (why == 0)
                why = native::lastError();
            return File();
        }
        recoveryPath = candidate;
        reached();
        return file;
    };
    const auto inStateFolder = [&](ErrorCode& why) {
        const std::string folder = recoveryFolderPath();
        if (folder.empty()) {
            why = native::missing();
            return File();
        }
        if (!native::makeFolders(folder, why))
            return File();
        return create(recoveryFileIn(folder, target, st), why);
    };
    const auto beside = [&](ErrorCode& why) { return create(recoveryFileBeside(target), why); };
    ErrorCode first = 0, second = 0;
    const bool besideFirst = st.links == 1;
    File file = besideFirst ? beside(first) : inStateFolder(first);
    if (file.valid())
        return file;
    file = besideFirst ? inStateFolder(second) : beside(second);
    if (!file.valid())
        error = native::isDenied(first) && !native::isDenied(second) ? first : second;
    return file;
}

// Writes the recovery file of a save in place and makes it durable, name
// and all. On failure the file is removed and `error` tells why.
bool writeRecoveryFile(File& recovery, const std::string& recoveryPath, const std::string& target,
                       std::string_view before, std::string_view written, ErrorCode& error)
{
    const std::string header = RecoveryRecord::header(target, before, written);
    if (writeAll(recovery, header) && writeAll(recovery, before) && writeAll(recovery, written) &&
        recovery.sync() && native::syncFolder(native::folderOf(recoveryPath), error)) {
        reached();
        return true;
    }
    if (error == 0)
        error = native::lastError();
    native::removeFile(recoveryPath);
    return false;
}

// Writes the content into the file itself, for a file that a new file cannot
// replace. Both texts are held in memory and synced to a recovery file
// before the first byte of the file changes; the space is reserved then, so
// that a full disk or a size limit fails before a byte changes, and a write
// that fails later puts the old bytes back. The recovery file goes once the
// file is whole again, new or old, and stays when it may not be.
void writeInPlace(File& file, const std::string& path, const std::string& target, const Status& st,
                  std::optional<std::string> oldBytes, const ContentWriter& content)
{
    std::string old;
    if (oldBytes)
        old = std::move(*oldBytes);
    else if (!file.readToEnd(old))
        fail(kWrite, path, native::lastError());
    std::string text;
    // An edited table is usually about as long as it was.
    text.reserve(old.size() + old.size() / 8);
    content([&](std::string_view piece) { text.append(piece); });

    std::string recoveryPath;
    ErrorCode error = 0;
    File recovery = createRecoveryFile(target, st, recoveryPath, error);
    if (!recovery.valid()) {
        fail(kWrite, path, "не удалось сохранить прежнее содержимое перед записью ни рядом с файлом, ни в " +
                               quoted(recoveryFolderPath()) + ": " + native::reason(error) + ". Файл не изменён.");
    }
    if (!writeRecoveryFile(recovery, recoveryPath, target, old, text, error))
        fail(kWrite, path, native::reason(error) + " (при записи " + quoted(recoveryPath) + "). Файл не изменён.");

    bool reserved = true;
    if (text.size() > old.size()) {
        reserved = file.reserve(text.size());
        reached();
    }
    std::size_t touched = 0;
    if (reserved) {
        if (writeAtStart(file, text, touched) && file.resize(text.size()) && file.sync()) {
            reached();
            native::removeFile(recoveryPath);
            reached();
            return;
        }
    }
    error = native::lastError();
    // Only the bytes the write may have reached are put back, and the
    // length: a size limit that stopped the write may stop a longer write
    // back too. Whether that worked is read from the file.
    std::size_t restored = 0;
    writeAtStart(file, std::string_view(old).substr(0, std::min(touched, old.size())), restored);
    file.resize(old.size());
    file.sync();
    if (bytesOf(target) == old) {
        native::removeFile(recoveryPath);
        fail(kWrite, path,
             native::reason(error) +
                 (touched == 0 ? ". Файл не изменён." : ". Прежнее содержимое файла восстановлено."));
    }
    fail(kWrite, path,
         native::reason(error) + ". Прежнее содержимое восстановить не удалось: файл может быть испорчен. Его "
                                 "прежнее содержимое сохранено в " + quoted(recoveryPath) +
             "; при следующем открытии таблицы редактор предложит восстановить его.");
}

// Writes the content to a new file beside `target` and puts it in the
// target's place. Gives false, having changed nothing, where a new file
// cannot stand in for the old one: the folder takes no new file, the new file
// cannot carry the old one's owner, group, attributes and permission bits,
// or the replace does not go through while the old file is still in place.
// `old` is the open old file, null when there is none.
bool replaceThroughNewFile(const std::string& path, const std::string& target, File* old, const Status& oldStatus,
                           const ContentWriter& content)
{
    TempFile temp(target);
    if (!temp.ok()) {
        if (old != nullptr && native::isDenied(temp.error()))
            return false;
        fail(kWrite, path, temp.error());
    }
    if (old == nullptr)
        temp.file().takeNewFileMode();
    else if (!temp.file().carryAttributesOf(*old, oldStatus))
        return false;
    ErrorCode writeError = 0;
    content([&](std::string_view piece) {
        if (writeError == 0 && !writeAll(temp.file(), piece))
            writeError = native::lastError();
    });
    if (writeError != 0)
        fail(kWrite, path, writeError);
    if (!temp.file().sync())
        fail(kWrite, path, native::lastError());
    reached();
    // Taken before the replace: memory that runs out after it must not be
    // reported as a file left unchanged.
    const std::string aside =
        folderPrefixOf(target) + "." + native::fileNameOf(target) + "." + kTemporaryMark + randomSuffix();
    const std::string folder = native::folderOf(target);
    ErrorCode error = 0;
    // The temporary file stays open, and so locked, through the replace.
    if (!seam::replace(temp.file(), temp.path(), target, aside, error)) {
        if (native::entryExists(target)) {
            // Both files where they were: the old one whole, so the text
            // goes into it, if it is still the file that was opened.
            Status now;
            ErrorCode ignored = 0;
            if (old != nullptr && native::statusOf(target, ignored).value_or(now).identity == oldStatus.identity)
                return false;
            fail(kWrite, path, error);
        }
        // The table's name is empty (the old file is gone or aside): the new
        // text is the only one there, so it takes the name, or stays where
        // the message says.
        ErrorCode renameError = 0;
        if (!native::renameNoReplace(temp.path(), target, renameError)) {
            temp.committed();
            fail(kWrite, path, native::reason(error) + ". Новая таблица сохранена в " + quoted(temp.path()) +
                                   (native::entryExists(aside) ? ", прежняя — в " + quoted(aside) : std::string()));
        }
    }
    temp.committed();
    reached();
    // The data is on disk by the sync above; the close releases the lock.
    temp.file().close();
    syncFolder(folder, path);
    return true;
}

// What older saves of the file left: nothing of them is needed once the file
// is whole and new. Best effort: a save that worked is never reported failed
// for a leftover that stays.
void removeLeftoversAfterSave(const std::string& target, const Status* st) noexcept
{
    try {
        removeLeftovers(target, true);
        if (st == nullptr)
            return;
        for (const std::string& stale : recoveryFilesInStateFolder(*st)) {
            File file = lockedLeftover(stale);
            std::string bytes;
            if (file.valid() && carriesRecoveryMark(file, bytes))
                native::removeFile(stale);
        }
    } catch (const std::bad_alloc&) {
    }
}

// Copies the bytes of the file `from` (status `st`, open as `source`) to `to`
// unless a file stands there: through a new file that takes the name without
// replacing anything, so a backup that appeared meanwhile is kept.
bool copyBytesIfAbsent(File& source, const Status& st, std::string_view bytes, const std::string& to)
{
    const std::string folder = native::folderOf(to);
    TempFile temp(to);
    if (!temp.ok())
        fail(kBackup, to, temp.error());
    // The backup takes the owner, mode and attributes as far as it can.
    temp.file().carryAttributesOf(source, st);
    if (!writeAll(temp.file(), bytes) || !temp.file().sync())
        fail(kBackup, to, native::lastError());
    reached();
    ErrorCode error = 0;
    if (native::renameNoReplace(temp.path(), to, error)) {
        temp.committed();
        reached();
        temp.file().close();
        syncFolder(folder, to);
        return true;
    }
    if (!native::isTaken(error))
        fail(kBackup, to, error);
    // Whatever took the name meanwhile is judged by the same rule.
    Status taken;
    regularFileExists(to, kBackup, taken);
    return false;
}

// Whether every byte of `file` is where the old or the new text has it (the
// old text counting as zeros past its end, where space was reserved), with a
// length between the two texts' lengths: what a save in place leaves, killed
// while it wrote (past the old end too, where the system reserves space
// without lengthening the file), resized, or put the old bytes back.
// Anything else was changed since by someone else.
bool isMixOf(std::string_view file, std::string_view before, std::string_view written)
{
    if (file.size() < std::min(before.size(), written.size()) || file.size() > std::max(before.size(), written.size()))
        return false;
    for (std::size_t i = 0; i < file.size(); ++i) {
        const char old = i < before.size() ? before[i] : '\0';
        if (file[i] != old && (i >= written.size() || file[i] != written[i]))
            return false;
    }
    return true;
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
    // A file that grew past the limit while it was read.
    if (bytes.size() > maxBytes)
        refuseTooLarge(path, bytes.size(), maxBytes);
    return bytes;
}

void replaceFile(const std::string& path, std::string_view bytes)
{
    replaceFile(path, [bytes](const auto& put) { put(bytes); });
}

void replaceFile(const std::string& path, const ContentWriter& content, const std::string& backupPath)
{
    std::string target;
    Status st;
    bool existed = false;
    try {
        ErrorCode error = 0;
        // Opened for writing even when a new file takes its place: a file its
        // owner made read-only is refused, as writing into it would be, before
        // a backup is made; NFS grants an exclusive lock only on a file open
        // for writing.
        File file = openTableFile(path, File::Access::ReadWrite, st, error);
        if (!file.valid()) {
            if (!native::isMissing(error))
                fail(kWrite, path, error);
            // No file: a new table, unless its folder has gone. There is
            // nothing to back up, but a folder or link under the backup's
            // name is still refused.
            requireFolderOf(path, kWrite);
            if (!backupPath.empty())
                regularFileExists(backupPath, kBackup, st);
            target = path;
            replaceThroughNewFile(path, path, nullptr, st, content);
        } else {
            if (!file.lock(true, error))
                fail(kWrite, path, error);
            existed = true;
            std::optional<std::string> old;
            Status backupStatus;
            if (!backupPath.empty() && !regularFileExists(backupPath, kBackup, backupStatus)) {
                old.emplace();
                try {
                    if (!file.readToEnd(*old))
                        fail(kBackup, backupPath, "не удалось прочитать " + quoted(path) + ": " +
                                                      native::reason(native::lastError()));
                } catch (const std::bad_alloc&) {
                    fail(kBackup, backupPath, native::outOfMemory());
                }
                copyBytesIfAbsent(file, st, *old, backupPath);
            }
            target = resolveTarget(path);
            // A new file would leave the other names of a hard link on the old content.
            if (st.links != 1 || !replaceThroughNewFile(path, target, &file, st, content))
                writeInPlace(file, path, target, st, std::move(old), content);
        }
    } catch (const std::bad_alloc&) {
        // Memory runs out only before the file is replaced.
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
    return shown(recoveryFolderPath());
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
    for (const std::string& inState : recoveryFilesInStateFolder(*st))
        candidates.push_back(inState);
    for (const std::string& candidate : candidates) {
        auto file = std::make_shared<File>(lockedLeftover(candidate));
        // Locked: its save is running in another copy of the editor.
        if (!file->valid())
            continue;
        std::optional<RecoveryRecord> record;
        std::optional<std::string> table;
        try {
            std::string bytes;
            // A file of that name that the editor did not write is not its own.
            if (!carriesRecoveryMark(*file, bytes))
                continue;
            record = RecoveryRecord::parse(std::move(bytes));
            // A recovery file cut short was never followed by a write: the
            // table is as it was.
            if (!record) {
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
            native::removeFile(candidate);
            continue;
        }
        UnfinishedSave::State state = UnfinishedSave::State::Torn;
        if (*table == record->before())
            state = UnfinishedSave::State::Untouched;
        else if (!isMixOf(*table, record->before(), record->written()))
            state = UnfinishedSave::State::ChangedSince;
        return UnfinishedSave{shown(candidate), std::move(*record), state, std::shared_ptr<void>(file)};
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
    // What the question was asked about is what is written over: a file
    // changed meanwhile is someone's work.
    std::string now;
    if (!file.readToEnd(now))
        fail(kWrite, path, native::lastError());
    if (save.state == UnfinishedSave::State::ChangedSince ||
        !isMixOf(now, save.record.before(), save.record.written()))
        fail(kWrite, path, "файл изменён после прерванного сохранения. Файл не изменён.");
    const std::string_view text = written ? save.record.written() : save.record.before();
    std::size_t done = 0;
    // The recovery file holds both texts, so it stays the file's recovery
    // until the chosen text is whole on disk.
    if (!writeAtStart(file, text, done) || !file.resize(text.size()) || !file.sync()) {
        fail(kWrite, path, native::reason(native::lastError()) + ". Оба варианта таблицы по-прежнему хранятся в " +
                               quoted(save.recoveryPath));
    }
    reached();
    // The recovery file is held open, and locked, by `save`; its removal is
    // done once that closes where the system waits for it.
    native::removeFile(save.recoveryPath);
    reached();
}

std::string keepRecoveredText(const std::string& path, const UnfinishedSave& save)
{
    // Beside the table, as "<name>.recovered.txt" (or "-2" and on, where the
    // name is taken), else in the state folder.
    std::string name = native::fileNameOf(path);
    const std::size_t dot = name.rfind('.');
    const std::string stem = dot == std::string::npos ? name : name.substr(0, dot);
    const std::string extension = dot == std::string::npos ? std::string() : name.substr(dot);
    const auto keepIn = [&](const std::string& prefix) -> std::optional<std::string> {
        for (int n = 1; n < 100; ++n) {
            const std::string kept =
                prefix + stem + ".recovered" + (n == 1 ? std::string() : "-" + std::to_string(n)) + extension;
            TempFile temp(kept);
            if (!temp.ok())
                return std::nullopt;
            temp.file().takeNewFileMode();
            if (!writeAll(temp.file(), save.record.written()) || !temp.file().sync())
                return std::nullopt;
            ErrorCode error = 0;
            if (native::renameNoReplace(temp.path(), kept, error)) {
                temp.committed();
                temp.file().close();
                native::syncFolder(native::folderOf(kept), error);
                return kept;
            }
            if (!native::isTaken(error))
                return std::nullopt;
        }
        return std::nullopt;
    };
    std::optional<std::string> kept = keepIn(folderPrefixOf(path));
    ErrorCode error = 0;
    const std::string folder = recoveryFolderPath();
    if (!kept && !folder.empty() && native::makeFolders(folder, error))
        kept = keepIn(folder + "/");
    if (!kept)
        throw Error("Не удалось сохранить таблицу прерванного сохранения отдельным файлом; она по-прежнему "
                    "хранится в " + quoted(save.recoveryPath));
    native::removeFile(std::string(save.recoveryPath));
    return shown(*kept);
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
    return copyBytesIfAbsent(source, st, bytes, to);
}

}  // namespace vt
