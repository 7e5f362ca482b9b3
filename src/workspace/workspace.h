#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "table/cell_table.h"
#include "workspace/file_state.h"

namespace vt {

// A save into a table file itself that a crash stopped, as a load finds it.
struct RecoveryQuestion {
    std::string fileName;      // the table's file, without its folder
    std::string recoveryPath;  // the recovery file that holds both texts
    bool torn = false;         // the file holds part of each text; else the text from before
};

// A save into a table file itself that a crash stopped, after which the file
// was changed by a program or a user: the file stays as it is, and the text
// the save was writing is kept in a file of its own.
struct RecoveredTextKept {
    std::string fileName;  // the table's file, without its folder
    std::string keptPath;  // the file that holds the text the save was writing
};

// The table a load shows after such a save: the one from before the save, the
// one the save was writing, or none for now (the load does not happen and
// the recovery file stays for the next load).
enum class RecoveryChoice { Before, Written, Later };

// What the workspace needs of the windows. The Types items are named by their
// index in kTypeCatalogue.
class WorkspaceUi {
public:
    virtual ~WorkspaceUi() = default;
    // Makes the save prompt visible if hidden and brings it to the front.
    virtual void showPrompt() = 0;
    virtual void hidePrompt() = 0;
    virtual bool promptShown() const = 0;
    // The item's caption as the menu holds it now (it may carry a "&").
    virtual std::string typeItemCaption(int item) const = 0;
    // Checks the item and unchecks every other one.
    virtual void checkTypeItem(int item) = 0;
    // The state of the prompt's backup check box.
    virtual bool backupFlag() const = 0;
    // Asked before a save writes over a file that another program changed
    // since the editor loaded or last saved it; true writes it anyway.
    // `fileName` is the file's name without its folder.
    virtual bool confirmOverwrite(const std::string& fileName) = 0;
    // Asked before a load shows a table whose last save into the file itself
    // did not finish: which of the two texts the file is to hold.
    virtual RecoveryChoice chooseRecoveredTable(const RecoveryQuestion& question) = 0;
    // Told before a load shows a table changed since its last save into the
    // file itself stopped; nothing is written into the table file.
    virtual void tellRecoveredTextKept(const RecoveredTextKept& kept) = 0;
    // Told once a load has put a table in place: its edit history starts over.
    // `reload` is true when the shown table was read again: by «Да» after its
    // save with no other table picked, or from disk (reloadShown). The same
    // table, so the window keeps its place.
    virtual void tableLoaded(bool /*reload*/) {}
    // Runs `work`, which changes no table, and returns once it is done: true.
    // A window shows meanwhile that it works, naming `what`. When `stoppable`,
    // the user may stop waiting: false then, at once, and whatever the work
    // makes is left alone (it may still be running). Work that must never
    // stop half way (a save) is not stoppable: it always runs to its end.
    virtual bool runLong(const std::string& /*what*/, std::function<void()> work, bool /*stoppable*/)
    {
        work();
        return true;
    }
    // Told once the shown table has been written to its file.
    virtual void tableSaved() {}
};

enum class WorkspaceState { Unopened, Viewing, Prompting };

// The types folder, the table shown and the table picked next, and the flows
// that move tables between files and the cell table. Failures are thrown as
// vt::Error for the caller to show; each operation documents what it leaves.
//
// A load reads the whole file first and puts the table in place only once
// the read went through, so a load that fails leaves the shown table, its
// edits, the folder, the names and the check mark as they were. A load that
// finds a recovery file of an unfinished save of the file asks
// chooseRecoveredTable first and writes the chosen text back; it never shows
// a torn file. A file changed since that save is someone's work: it is shown
// as it is, and the text of the save is kept apart (tellRecoveredTextKept). A missing file in an existing folder is a new, empty table;
// a folder that is gone is an error naming it. The checked
// Types item is always the table shown (CurrentType).
class Workspace {
public:
    Workspace(CellTable& table, WorkspaceUi& ui);

    const std::string& TypesDir() const { return typesDir_; }
    const std::string& CurrentType() const { return currentType_; }
    const std::string& ChosenType() const { return chosenType_; }
    WorkspaceState state() const;

    // The path of the file of table `name` in the folder, by tableFilePath
    // (table_files.h): the exact name, else the one name equal ignoring case,
    // else the catalogue name. Before a folder is open, the bare file name.
    // Throws vt::Error when several names match ignoring case.
    std::string tableFile(const std::string& name) const;
    // tableFile(name) followed by ".old".
    std::string backupFile(const std::string& name) const;
    // The name, without its folder, of the file the shown table was loaded
    // from or last saved to ("TShips.txt" before any load).
    const std::string& currentFileName() const { return currentFile_; }

    // The main window's creation: both names become "TShips".
    void FormCreate();
    // The open dialog's accept, with the picked path. The picked file must be
    // one of the catalogue's tables (its name plus ".txt", in any letter
    // case); any other file is refused with vt::Error and nothing changes. A
    // file that cannot be read throws and changes nothing; a missing file
    // opens as an empty table. An empty path changes nothing.
    void open(const std::string& pickedPath);
    // A click on the Types item `item`: shows the prompt and records the
    // table to show next; the check mark stays on the table shown.
    void SelectType(int item);
    // File > "Сохранить".
    void N3Click();
    // Writes the shown table to its file without switching, keeping a backup
    // when the prompt's box is ticked. When another program has changed the
    // file since it was loaded or saved, asks confirmOverwrite first and
    // returns false, writing nothing, when the user declines. Throws before a
    // folder is open, and when the write fails, leaving everything as it was.
    bool saveShown();
    // The prompt's answers "Да" and "Нет", and its close without an answer.
    // "Да" saves as saveShown does (a declined overwrite or a failure keeps
    // the prompt and the edits), hides the prompt and shows the picked table;
    // when that load fails, the saved table stays shown. "Нет" with another
    // table picked shows it without writing (a failed load keeps everything
    // and the prompt); with none picked it only hides the prompt, keeping
    // the edits. Closing the prompt withdraws the pick: no table is pending
    // any more, so a later "Нет" keeps the shown table and its edits.
    void OKBtnClick();
    void CancelBtnClick();
    // Shows table `item` at once, writing nothing and leaving the prompt
    // alone, as "Нет" would after a pick of it: for a switch when the shown
    // table has no unsaved edits. A failed load changes nothing.
    void switchTo(int item);
    void closePrompt();
    // Whether a table other than the shown one waits for the answer.
    bool pickPending() const { return chosenType_ != currentType_; }

    // The file of the shown table, by the name it was loaded or saved under;
    // empty before a folder is open.
    std::string shownFilePath() const;
    // What another program has done to that file since the editor loaded or
    // last saved it. Nullopt while a load or save is under way, when the
    // editor itself is changing it, and None before a folder is open.
    std::optional<DiskChange> shownFileChange() const;
    // Shows the shown table again as its file now holds it, writing nothing;
    // its edits are gone. A pick waiting for the prompt's answer stays. A
    // file that is no longer there is refused with vt::Error, as is a call
    // before a folder is open; a failed load changes nothing.
    void reloadShown();

private:
    using Loader = void (*)(CellTable&, std::shared_ptr<const FileText>);

    // Loads the file at `path` (empty: no file) as table `item` of `folder`
    // and, once the load went through, makes it the table shown. When the
    // user puts off the question about an unfinished save, nothing changes.
    // False when the user stopped the read (see WorkspaceUi::runLong):
    // nothing changed then. A `reload` of the shown table keeps the pick.
    bool loadTable(const std::string& folder, int item, const std::string& path, Loader loader,
                   bool reload = false);
    // The catalogue index of ChosenType.
    int chosenItem() const;

    CellTable& table_;
    WorkspaceUi& ui_;
    std::string typesDir_;
    std::string currentType_{"TShips"};
    std::string chosenType_{"TShips"};
    std::string currentFile_{"TShips.txt"};
    FileState known_;  // the shown table's file as last loaded or saved
    bool busy_ = false;  // a load or a save is under way
};

}  // namespace vt
