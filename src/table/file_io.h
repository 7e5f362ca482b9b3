#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "table/recovery_record.h"

namespace vt {

// Under the name of a table or its backup there may be nothing or a regular
// file, reached through symbolic links if need be. A folder, a FIFO, a device
// or a symbolic link that leads nowhere is refused by every function below
// with one message that names it.

// The whole content of a file, read under a shared advisory lock that does
// not wait. nullopt when the file does not exist in an existing folder;
// throws vt::Error when it exists but cannot be opened, read, or is held by
// another copy of the editor, when its folder is gone, and when it is larger
// than `maxBytes` (told from its size before a byte is read). Memory running
// out throws std::bad_alloc.
std::optional<std::string> readWholeFile(const std::string& path, std::size_t maxBytes = SIZE_MAX);

// Throws vt::Error naming the file, its size and the limit: a file larger
// than a table can be.
[[noreturn]] void refuseTooLarge(const std::string& path, std::uint64_t size, std::size_t maxBytes);

// Throws vt::Error, with `what` and the file before it, naming the folder of
// `path` when that folder is gone (a removable disk taken out, a network
// share unmounted, the folder renamed): a missing file is then no new table.
void requireFolderOf(const std::string& path, const std::string& what);

// Hands the new content of a file to `put`, piece by piece.
using ContentWriter = std::function<void(const std::function<void(std::string_view)>& put)>;

// Replaces the content of `path` with what `content` puts; a symbolic link is
// written through to its target. The file keeps its owner, group, permission
// bits, ACL and extended attributes (on Windows its ACL, attributes and
// streams): it is written to a new file in the same folder that takes its
// place, or, where a new file cannot stand in for it (an owner the user
// cannot give a file, more than one hard link, a folder that takes no new
// file, attributes the new file cannot carry, a replace that does not go
// through), into the file itself. Before the first byte of the file changes,
// both its old bytes and the new text are synced to a recovery file, which is
// removed once the save is complete; a write that fails puts the old bytes
// back. The old file stays whole when anything fails; a crash leaves the old
// file, the new one, or a recovery file. With `backupPath` set, the file is
// first copied there unless a file stands there already (copyIfAbsent), once
// the file is known to be writable: a refused save makes no backup.
// Temporary and recovery files of saves of this file that are no longer
// running are removed. Throws vt::Error naming the file and the reason, and
// whether the file may be damaged.
void replaceFile(const std::string& path, const ContentWriter& content, const std::string& backupPath = {});
void replaceFile(const std::string& path, std::string_view bytes);

// Where a save in place keeps its recovery file: beside the table file (its
// target, for a symbolic link) as ".<name>.recovery", or in the user's state
// folder ($XDG_STATE_HOME, by default ~/.local/state, or %LOCALAPPDATA%) under
// "vantor-types" as "<name>-<volume>-<file index>.recovery". A file with one
// name keeps it beside itself and a file with more names in the state
// folder, where any of its names finds it; each takes the other place when
// its own refuses.
std::string recoveryFileBeside(const std::string& path);
std::string recoveryFolder();

// A save into the table file itself that did not finish: its recovery file
// and what it holds. The recovery file stays locked while this lives, so no
// other copy of the editor takes it meanwhile.
struct UnfinishedSave {
    enum class State {
        Untouched,     // the table file still holds the text from before the save
        Torn,          // it holds what the save left: part of each text
        ChangedSince,  // it was changed since by a program or a user
    };
    std::string recoveryPath;  // as the system writes paths
    RecoveryRecord record;
    State state = State::Torn;
    std::shared_ptr<void> lock;
};

// Looks, before a load of `path`, for what saves of it that are no longer
// running left behind: beside the file and, by the file's identity, in the
// state folder. Temporary files, recovery files cut short (the table was not
// touched yet) and recovery files of saves that had written the whole text
// are removed; only files with the editor's mark are looked at. A recovery
// file of a save that stopped before or while it wrote is given back. Files
// of a save another copy of the editor is running are left alone. Throws
// nothing; a recovery file that cannot be read is left for a later look.
std::optional<UnfinishedSave> findUnfinishedSave(const std::string& path);

// Writes the text from before the save (`written` false) or the text the save
// was writing (`written` true) into the table file, syncs it and removes the
// recovery file, provided the file still holds what the save left. Killed
// half way, it leaves the recovery file as it was. Throws vt::Error naming
// the file and the reason.
void finishUnfinishedSave(const std::string& path, const UnfinishedSave& save, bool written);

// For a file changed since its save stopped: keeps the text the save was
// writing as a file of its own beside the table ("TShips.recovered.txt") or
// else in the state folder, removes the recovery file, and returns the kept
// file's path as the system writes paths. The table file is not touched.
// Throws vt::Error when neither place takes it; the recovery file then stays.
std::string keepRecoveredText(const std::string& path, const UnfinishedSave& save);

// Copies `from` to `to` unless `to` exists. Returns false, doing nothing, when
// a file exists under `to` or `from` does not; throws vt::Error when the copy
// fails or something other than a file stands under `to`.
bool copyIfAbsent(const std::string& from, const std::string& to);

}  // namespace vt
