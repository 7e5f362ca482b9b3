#pragma once

#include <string>

#include "table/cell_table.h"

namespace vt {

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
    // Told once a load has put a table in place: its edit history starts over.
    virtual void tableLoaded() {}
    // Told once the shown table has been written to its file.
    virtual void tableSaved() {}
};

enum class WorkspaceState { Unopened, Viewing, Prompting };

// The types folder, the table shown and the table picked next, and the flows
// that move tables between files and the cell table. Failures are thrown as
// vt::Error for the caller to show; each operation documents what it leaves.
class Workspace {
public:
    Workspace(CellTable& table, WorkspaceUi& ui);

    const std::string& TypesDir() const { return typesDir_; }
    const std::string& CurrentType() const { return currentType_; }
    const std::string& ChosenType() const { return chosenType_; }
    WorkspaceState state() const;

    // The file name of the shown table, without its folder.
    std::string currentFileName() const { return currentType_ + ".txt"; }
    std::string tableFile(const std::string& name) const;   // TypesDir + name + ".txt"
    std::string backupFile(const std::string& name) const;  // TypesDir + name + ".txt.old"

    // The main window's creation: both names become "TShips".
    void FormCreate();
    // The open dialog's accept, with the picked path. The picked file must be
    // one of the catalogue's tables (its name plus ".txt"); any other file is
    // refused with vt::Error and nothing changes. An empty path loads nothing
    // and keeps the folder; only the names go back to "TShips". A file that
    // cannot be read throws after the folder and the names are set.
    void open(const std::string& pickedPath);
    // A click on the Types item `item`.
    void SelectType(int item);
    // File > "Сохранить".
    void N3Click();
    // The prompt's answers "Да" and "Нет", and its close without an answer.
    // "Да" throws, changing nothing, before a folder is open; a write that
    // fails throws with the prompt still shown and the unsaved table kept.
    void OKBtnClick();
    void CancelBtnClick();
    void closePrompt();
    // Writes the shown table to its file without switching; throws as "Да"
    // does. False when nothing was written.
    bool saveShown();

private:
    // Both names become the catalogue name of `item`, and its item is checked.
    void showNext(int item);

    CellTable& table_;
    WorkspaceUi& ui_;
    std::string typesDir_;
    std::string currentType_{"TShips"};
    std::string chosenType_{"TShips"};
};

}  // namespace vt
