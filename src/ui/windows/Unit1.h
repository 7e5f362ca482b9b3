#pragma once

#include <array>
#include <memory>
#include <optional>

#include <QMainWindow>

#include "table/cell_table.h"
#include "table/table_edits.h"
#include "ui/common/restored_size.h"
#include "workspace/type_catalogue.h"
#include "workspace/workspace.h"

class QAction;
class QActionGroup;
class QLabel;
class QLineEdit;
class QMenu;
class QMenuBar;
class QPushButton;

namespace vt::ui {

class CheckCommands;
class CompareCommands;
class DiskWatch;
class FilterBar;
class GridCommands;
class FindBar;
class FindAllWindow;
class FrameWatch;
class OpenDialog;
class SavePrompt;
class StatusStrip;
class StringGrid;

// The main window: the grid over the cell table, the column-width box, the
// two row buttons, the menus and the status bar. It owns the cell table, its
// edits and the workspace, and it is what the workspace asks about the
// prompt and the Types menu. The caption and the status bar say which table
// is shown and whether it has unsaved edits; closing the window or opening
// another folder asks before unsaved edits are thrown away. Its menus and the
// commands behind them are made by createMainMenus.
class TForm1 : public QMainWindow, public vt::WorkspaceUi {
    Q_OBJECT

public:
    // The outer size, frame included, the window has when it is first
    // restored from maximized.
    static constexpr int kRestoredWidth = 812;
    static constexpr int kRestoredHeight = 632;

    explicit TForm1(QWidget* parent = nullptr);  // runs FormCreate
    ~TForm1() override;

    vt::CellTable& table() { return table_; }
    vt::TableEdits& edits() { return edits_; }
    vt::Workspace& workspace() { return workspace_; }
    // A load has put a table in place.
    bool tableShown() const { return tableShown_; }
    void setPrompt(SavePrompt* prompt) { prompt_ = prompt; }

    // Runs OpenDialog1 (modal) unless a file dialog is already open; returns
    // when it closes.
    void runOpenDialog();
    bool fileDialogOpen() const { return fileDialogOpen_; }

    void FormCreate();
    void FormResize();
    void Edit1Change();
    void Button1Click();
    void Button2Click();
    void N2Click();
    void N3Click();
    void N5Click();
    void N8Click();
    void N10Click();
    void UndoClick();
    void RedoClick();
    // The click handler of every Types item; `item` indexes kTypeCatalogue.
    void TypeItemClick(int item);
    // «Найти во всех таблицах…»: the search window, made on first use.
    void FindAllClick();
    // «Закрепить столбцы до текущего», «Снять закрепление».
    void FreezeClick();
    void UnfreezeClick();
    // Shows the cell of a match found in table `item` (a catalogue index):
    // at once in the shown table, else once that table has been switched to
    // (at once too when the shown one has no unsaved edits).
    void goToMatch(int item, int row, int col);

    // What the workspace asks of the window (Unit1_workspace.cpp); the
    // prompt's part goes to the prompt set by setPrompt (without one:
    // hidden, backup flag set).
    void showPrompt() override;
    void hidePrompt() override;
    bool promptShown() const override;
    std::string typeItemCaption(int item) const override;
    void checkTypeItem(int item) override;
    bool backupFlag() const override;
    bool confirmOverwrite(const std::string& fileName) override;
    // Runs the work on a thread of its own; past half a second a progress
    // box names it, with «Остановить».
    bool runLong(const std::string& what, std::function<void()> work, bool stoppable) override;
    vt::RecoveryChoice chooseRecoveredTable(const vt::RecoveryQuestion& question) override;
    void tellRecoveredTextKept(const vt::RecoveredTextKept& kept) override;
    void tableLoaded(bool reload) override;
    void tableSaved() override;

    // Unsaved edits are saved («Да») or given up («Нет») before something
    // would throw them away; false for «Отмена», or when the save failed or
    // was declined. Asks nothing when there are none.
    bool saveOrDiscardChanges();

    StringGrid* StringGrid1;
    QLineEdit* Edit1;
    QPushButton* Button1;
    QPushButton* Button2;
    QLabel* Label1;
    QMenuBar* MainMenu1;
    QMenu* N1;
    QAction* N2;
    QAction* N3;
    QAction* N4;
    QAction* N5;
    QMenu* N6;
    QMenu* N7;
    QAction* N8;
    QAction* N9;
    QAction* N10;
    QMenu* EditMenu;
    QAction* UndoAction;
    QAction* RedoAction;
    GridCommands* gridCommands;
    QAction* FindAllAction;
    std::array<QAction*, kTypeCount> typeItems;
    QActionGroup* typeGroup;
    OpenDialog* OpenDialog1;
    // Find and replace in the shown table, over the grid's top-right corner.
    FindBar* FindBar1;
    // «Сравнение»: the shown table against its backup or its file on disk.
    QMenu* CompareMenu;
    CompareCommands* compareCommands = nullptr;
    // «Проверка»: cells that break their column's pattern, marked and listed.
    QMenu* CheckMenu;
    CheckCommands* checkCommands = nullptr;
    // «Вид»: the row filter and frozen columns.
    QMenu* ViewMenu;
    FilterBar* FilterBar1 = nullptr;
    QAction* FreezeAction;
    QAction* UnfreezeAction;
    // The watch of the shown table's file, with «Загрузить с диска».
    DiskWatch* diskWatch = nullptr;

    // The status bar and its parts: the table's folder and file, the current
    // cell, rows × columns, «изменено», and the table picked next.
    StatusStrip* StatusBar1;
    QLabel* StatusFile;
    QLabel* StatusCell;
    QLabel* StatusSize;
    QLabel* StatusModified;
    QLabel* StatusNext;
    // The legend and count of a comparison, while one runs.
    QLabel* StatusCompare;
    // The legend and «Замечание 3 из 12», while a check runs.
    QLabel* StatusCheck;
    // «Показано 12 из 3 400 строк», while rows are filtered.
    QLabel* StatusFilter;
    // Which rows and columns the grid shows, while a table is too large to
    // show whole (see CellTableModel).
    QLabel* StatusWindow;

    // Brings the caption, the status bar and the Edit menu up to date.
    void refreshState();
    // A passing message in the status bar.
    void showStatusMessage(const QString& text);
    // Typed or pasted text was refused: say why, and beep.
    void inputRefused(const QString& message);
    // The shown table's file name, for the caption and the questions.
    QString shownFileName() const;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void createControls();
    void createStatusBar();
    void placeStatusBar();
    bool eventFilter(QObject* watched, QEvent* event) override;
    // Whether a panel (differences, findings) is docked below the grid.
    bool panelDocked() const;
    void refreshCellPosition();
    // The grid's size follows the window's outer size.
    void applySizing(int outerWidth, int outerHeight);
    // The cell of a chosen match: current, in view, in front.
    void showMatchCell(int col, int row);

    vt::CellTable table_;
    vt::TableEdits edits_{table_};
    vt::Workspace workspace_;
    SavePrompt* prompt_ = nullptr;
    int checkedItem_ = 0;
    bool fileDialogOpen_ = false;
    bool tableShown_ = false;
    // A window of its own; it goes before the table and workspace it reads.
    std::unique_ptr<FindAllWindow> findAllWindow_;
    struct CellTarget {
        int item, row, col;
    };
    // A match in another table, shown when that table's load has happened.
    std::optional<CellTarget> pendingMatch_;
    std::unique_ptr<FrameWatch> frameWatch_;
    RestoredSize restoredSize_{*this, QSize(kRestoredWidth, kRestoredHeight)};
};

}  // namespace vt::ui
