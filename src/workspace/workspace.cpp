#include "workspace/workspace.h"

#include <exception>
#include <memory>

#include <cerrno>
#include <new>
#include <optional>
#include <string_view>
#include <utility>

#include "table/errors.h"
#include "table/file_io.h"
#include "table/file_text.h"
#include "table/native_file.h"
#include "table/table_reader.h"
#include "table/table_writer.h"
#include "workspace/table_files.h"
#include "workspace/type_catalogue.h"

namespace vt {

namespace {

using native::fileNameOf;

std::string quoted(const std::string& text)
{
    return "«" + text + "»";
}

[[noreturn]] void outOfMemory(const std::string& path)
{
    throw Error("Не удалось загрузить файл " + quoted(path) + ": не хватает памяти. Закройте "
                "другие программы и попробуйте снова.");
}

bool sameFile(const std::string& a, const std::string& b)
{
    native::ErrorCode error = 0;
    const std::optional<native::Status> sa = native::statusOf(a, error);
    const std::optional<native::Status> sb = native::statusOf(b, error);
    return sa && sb && sa->identity == sb->identity;
}

bool exists(const std::string& path)
{
    return native::entryExists(path);
}

// Marks the workspace busy for as long as it lives.
class BusyGuard {
public:
    explicit BusyGuard(bool& busy) : busy_(busy), was_(std::exchange(busy, true)) {}
    ~BusyGuard() { busy_ = was_; }
    BusyGuard(const BusyGuard&) = delete;
    BusyGuard& operator=(const BusyGuard&) = delete;

private:
    bool& busy_;
    bool was_;
};

}  // namespace

Workspace::Workspace(CellTable& table, WorkspaceUi& ui) : table_(table), ui_(ui) {}

WorkspaceState Workspace::state() const
{
    if (ui_.promptShown())
        return WorkspaceState::Prompting;
    return typesDir_.empty() ? WorkspaceState::Unopened : WorkspaceState::Viewing;
}

std::string Workspace::tableFile(const std::string& name) const
{
    // Without a folder there is nothing to look for; the working directory
    // is not the types folder.
    if (typesDir_.empty())
        return name + std::string(kTableExtension);
    return tableFilePath(typesDir_, name);
}

std::string Workspace::backupFile(const std::string& name) const
{
    return backupPathOf(tableFile(name));
}

void Workspace::FormCreate()
{
    currentType_ = std::string(kStartType);
    chosenType_ = currentType_;
    currentFile_ = currentType_ + std::string(kTableExtension);
}

bool Workspace::loadTable(const std::string& folder, int item, const std::string& path, Loader loader,
                          bool reload)
{
    const BusyGuard busy(busy_);
    FileState loaded;
    try {
        if (path.empty()) {
            loader(table_, indexTableText(std::string()));
        } else {
            // A save into the file itself that a crash stopped may have left it
            // torn: it holds the right text again before it is read.
            if (const std::optional<UnfinishedSave> unfinished = findUnfinishedSave(path)) {
                if (unfinished->state == UnfinishedSave::State::ChangedSince) {
                    ui_.tellRecoveredTextKept({fileNameOf(path), keepRecoveredText(path, *unfinished)});
                } else {
                    const RecoveryChoice choice = ui_.chooseRecoveredTable(
                        {fileNameOf(path), unfinished->recoveryPath,
                         unfinished->state == UnfinishedSave::State::Torn});
                    if (choice == RecoveryChoice::Later)
                        return true;
                    finishUnfinishedSave(path, *unfinished, choice == RecoveryChoice::Written);
                }
            }
            // Read and indexed apart from the table, which a stopped read
            // leaves as it was.
            struct Read {
                FileState state;
                std::shared_ptr<const FileText> text;
                std::exception_ptr error;
            };
            const auto read = std::make_shared<Read>();
            const bool finished = ui_.runLong("Открытие таблицы «" + fileNameOf(path) + "»", [read, path] {
                try {
                    // The stamp comes first: a change made during the read then
                    // shows as a change at the next save.
                    const std::optional<FileStamp> before = stampOf(path);
                    // A file too large for a table is refused by its size, unread.
                    std::optional<std::string> bytes = readWholeFile(path, FileText::kMaxBytes);
                    // Taken before the table keeps the bytes, which are not copied.
                    read->state = stateOfRead(before, bytes);
                    // A missing file is a new, empty table.
                    read->text = indexTableText(bytes ? std::move(*bytes) : std::string());
                } catch (...) {
                    read->error = std::current_exception();
                }
            }, true);
            if (!finished)
                return false;
            if (read->error)
                std::rethrow_exception(read->error);
            // The shown table is replaced only by a load that has all the bytes.
            loader(table_, std::move(read->text));
            loaded = read->state;
        }
    } catch (const std::bad_alloc&) {
        outOfMemory(path);
    }
    typesDir_ = folder;
    currentType_ = std::string(kTypeCatalogue[item].name);
    // The same table read again leaves a pick waiting for the prompt's answer.
    if (!reload)
        chosenType_ = currentType_;
    currentFile_ = path.empty() ? currentType_ + std::string(kTableExtension) : fileNameOf(path);
    known_ = loaded;
    ui_.checkTypeItem(item);
    ui_.tableLoaded(reload);
    return true;
}

int Workspace::chosenItem() const
{
    const std::optional<int> item = findType(chosenType_);
    if (!item)
        throw Error(quoted(chosenType_) + " не является таблицей типов.");
    return *item;
}

void Workspace::open(const std::string& pickedPath)
{
    // No file picked: nothing to load, and the shown table stays tied to its
    // own file.
    if (pickedPath.empty())
        return;

    const std::string fileName = fileNameOf(pickedPath);
    // A bare name lies in the working directory, which is then the folder.
    const std::string folder = fileName.size() == pickedPath.size()
                                   ? std::string("./")
                                   : pickedPath.substr(0, pickedPath.size() - fileName.size());

    // The table is taken under its own name, so that a later "Да" writes it
    // back to the file it came from and never over another table.
    const std::optional<int> item = tableOfFileName(fileName);
    if (!item) {
        throw Error("Файл " + quoted(fileName) + " не является таблицей типов. Выберите файл "
                    "таблицы из папки types, например TShips.txt.");
    }
    const std::string path = tableFilePath(folder, kTypeCatalogue[*item].name);
    // With both TShips.txt and tships.txt in the folder, the table is the
    // exact name's; the other file would be shown and then saved over it.
    if (path != pickedPath && exists(pickedPath) && !sameFile(path, pickedPath)) {
        throw Error("В папке " + quoted(folder) + " есть и " + quoted(fileNameOf(path)) + ", и " +
                    quoted(fileName) + ". Таблица " + std::string(kTypeCatalogue[*item].name) +
                    " хранится в " + quoted(fileNameOf(path)) + ": откройте его или уберите "
                    "лишний файл.");
    }
    loadTable(folder, *item, path, installTableCR);
}

void Workspace::SelectType(int item)
{
    ui_.showPrompt();
    // The menu writes access-key markers into the captions it shows.
    chosenType_ = ui_.typeItemCaption(item);
    std::erase(chosenType_, '&');
}

void Workspace::N3Click()
{
    ui_.showPrompt();
}

bool Workspace::saveShown()
{
    // Without a folder the table file would be a bare name resolved against
    // whatever the working directory happens to be.
    if (typesDir_.empty()) {
        throw Error("Папка таблиц типов ещё не открыта, поэтому сохранять некуда. Откройте "
                    "файл TShips.txt из папки types командой «Файл» → «Открыть».");
    }
    const BusyGuard busy(busy_);
    std::string path;
    std::string name;
    try {
        path = tableFile(currentType_);
        name = fileNameOf(path);
        if (changedSince(known_, path) && !ui_.confirmOverwrite(name))
            return false;
        // Only the write itself runs aside, never stopped half way; every
        // question is asked before it and its failure is thrown after it, here.
        // The table stays as it is meanwhile: the window takes no edits.
        std::exception_ptr failed;
        ui_.runLong("Сохранение таблицы «" + name + "»", [&, backup = ui_.backupFlag()] {
            try {
                // A failed write throws before anything else changes.
                WriteTable(table_, path, backupPathOf(path), backup);
            } catch (...) {
                failed = std::current_exception();
            }
        }, false);
        if (failed)
            std::rethrow_exception(failed);
    } catch (const std::bad_alloc&) {
        // Memory ran out before the file was replaced: it is as it was.
        throw Error("Не удалось записать файл " + quoted(path.empty() ? typesDir_ + currentType_ + std::string(kTableExtension) : path) + ": " +
                    systemReason(ENOMEM) + ". Файл не изменён.");
    }
    // The file as written is what the next save compares with; nothing here
    // takes memory, so a saved file is never reported as unsaved.
    known_ = stateOf(path);
    currentFile_.swap(name);
    ui_.tableSaved();
    return true;
}

void Workspace::OKBtnClick()
{
    // Declined or failed: the prompt stays and the unsaved table stays shown,
    // so no edit is lost.
    if (!saveShown())
        return;
    // The answer is taken once the table is saved; a failing load of the
    // picked table leaves the saved one shown.
    const bool reload = !pickPending();
    ui_.hidePrompt();
    loadTable(typesDir_, chosenItem(), tableFile(chosenType_), installTableCR, reload);
}

void Workspace::CancelBtnClick()
{
    // With no other table picked, "Нет" is "not now": the edits stay.
    if (!pickPending()) {
        ui_.hidePrompt();
        return;
    }
    // No folder yet: the table's file is unknown, so it loads as a missing
    // file would, without touching the working directory.
    const std::string path = typesDir_.empty() ? std::string() : tableFile(chosenType_);
    // A read the user stopped keeps the prompt, as a failed one does.
    if (loadTable(typesDir_, chosenItem(), path, installTableLF))
        ui_.hidePrompt();
}

void Workspace::switchTo(int item)
{
    const std::string name(kTypeCatalogue[item].name);
    const std::string path = typesDir_.empty() ? std::string() : tableFile(name);
    loadTable(typesDir_, item, path, installTableLF);
}

std::string Workspace::shownFilePath() const
{
    return typesDir_.empty() ? std::string() : typesDir_ + currentFile_;
}

std::optional<DiskChange> Workspace::shownFileChange() const
{
    if (busy_)
        return std::nullopt;
    if (typesDir_.empty())
        return DiskChange::None;
    return diskChangeOf(known_, shownFilePath());
}

void Workspace::reloadShown()
{
    const std::string path = shownFilePath();
    if (path.empty()) {
        throw Error("Папка таблиц типов ещё не открыта, поэтому загружать нечего. Откройте "
                    "файл TShips.txt из папки types командой «Файл» → «Открыть».");
    }
    // A missing file would load as a new, empty table in place of the shown one.
    if (!stampOf(path)) {
        throw Error("Файла " + quoted(currentFile_) + " нет в папке " + quoted(typesDir_) +
                    ", поэтому загружать нечего. Таблица осталась как была; сохранение "
                    "запишет её в этот файл снова.");
    }
    loadTable(typesDir_, *findType(currentType_), path, installTableCR, true);
}

void Workspace::closePrompt()
{
    // Closing is "not now" for the pick too: left pending, it would make a
    // later "Нет", meant as "not now", throw the edits away for it.
    chosenType_ = currentType_;
    ui_.hidePrompt();
}

}  // namespace vt
