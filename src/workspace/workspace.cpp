#include "workspace/workspace.h"

#include <optional>
#include <string_view>

#include "table/errors.h"
#include "table/table_reader.h"
#include "table/table_writer.h"
#include "workspace/type_catalogue.h"

namespace vt {

namespace {

constexpr std::string_view kTableExtension = ".txt";

int startItem()
{
    static const int item = *findType(kStartType);
    return item;
}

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
    return typesDir_ + name + ".txt";
}

std::string Workspace::backupFile(const std::string& name) const
{
    return typesDir_ + name + ".txt.old";
}

void Workspace::FormCreate()
{
    currentType_ = std::string(kStartType);
    chosenType_ = currentType_;
}

void Workspace::showNext(int item)
{
    currentType_ = std::string(kTypeCatalogue[item].name);
    chosenType_ = currentType_;
    ui_.checkTypeItem(item);
}

void Workspace::open(const std::string& pickedPath)
{
    if (pickedPath.empty()) {
        // Nothing to load and no folder to learn; only the names start over.
        showNext(startItem());
        return;
    }

    const auto slash = pickedPath.rfind('/');
    const std::string fileName =
        slash == std::string::npos ? pickedPath : pickedPath.substr(slash + 1);
    // A bare name lies in the working directory, which is then the folder.
    const std::string folder =
        slash == std::string::npos ? std::string("./") : pickedPath.substr(0, slash + 1);

    // The table is taken under its own name, so that a later "Да" writes it
    // back to the file it came from and never over another table.
    std::optional<int> item;
    if (fileName.ends_with(kTableExtension))
        item = findType(std::string_view(fileName).substr(0, fileName.size() - kTableExtension.size()));
    if (!item) {
        throw Error("Файл «" + fileName + "» не является таблицей типов. Выберите файл "
                    "таблицы из папки types, например TShips.txt.");
    }

    typesDir_ = folder;
    showNext(*item);
    // The names are set first: a file that cannot be read still leaves the
    // workspace on that table, as a missing file would.
    ReadTableCR(table_, pickedPath);
    ui_.tableLoaded();
}

void Workspace::SelectType(int item)
{
    ui_.showPrompt();
    chosenType_ = ui_.typeItemCaption(item);
    ui_.checkTypeItem(item);
    // The menu writes access-key markers into the captions it shows.
    std::erase(chosenType_, '&');
}

void Workspace::N3Click()
{
    ui_.showPrompt();
}

void Workspace::OKBtnClick()
{
    // Without a folder the table file would be a bare name resolved against
    // whatever the working directory happens to be.
    if (typesDir_.empty()) {
        throw Error("Папка таблиц типов ещё не открыта, поэтому сохранять некуда. Откройте "
                    "файл TShips.txt из папки types командой «Файл» → «Открыть».");
    }
    // A failed write throws before anything else changes: the prompt stays
    // and the unsaved table stays shown, so no edit is lost.
    WriteTable(table_, tableFile(currentType_), backupFile(currentType_), ui_.backupFlag());
    ui_.tableSaved();
    ui_.hidePrompt();
    currentType_ = chosenType_;
    ReadTableCR(table_, tableFile(currentType_));
    ui_.tableLoaded();
}

bool Workspace::saveShown()
{
    if (typesDir_.empty()) {
        throw Error("Папка таблиц типов ещё не открыта, поэтому сохранять некуда. Откройте "
                    "файл TShips.txt из папки types командой «Файл» → «Открыть».");
    }
    WriteTable(table_, tableFile(currentType_), backupFile(currentType_), ui_.backupFlag());
    ui_.tableSaved();
    return true;
}

void Workspace::CancelBtnClick()
{
    ui_.hidePrompt();
    currentType_ = chosenType_;
    if (typesDir_.empty()) {
        // No folder yet: the table's file is unknown, so it loads as a missing
        // file would, without touching the working directory.
        LoadTableLF(table_, "");
        ui_.tableLoaded();
        return;
    }
    ReadTableLF(table_, tableFile(currentType_));
    ui_.tableLoaded();
}

void Workspace::closePrompt()
{
    ui_.hidePrompt();
}

}  // namespace vt
