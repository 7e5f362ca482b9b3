#pragma once

#include <array>
#include <memory>

#include <QMainWindow>

#include "table/cell_table.h"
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

class FrameWatch;
class OpenDialog;
class SavePrompt;
class StringGrid;

// The main window: the grid over the cell table, the column-width box, the
// two row buttons and the menus. It owns the cell table and the workspace,
// and it is what the workspace asks about the prompt and the Types menu.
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
    vt::Workspace& workspace() { return workspace_; }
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
    // The click handler of every Types item; `item` indexes kTypeCatalogue.
    void TypeItemClick(int item);

    // What the workspace asks of the window; the prompt's part goes to the
    // prompt set by setPrompt (without one: hidden, backup flag set).
    void showPrompt() override;
    void hidePrompt() override;
    bool promptShown() const override;
    std::string typeItemCaption(int item) const override;
    void checkTypeItem(int item) override;
    bool backupFlag() const override;
    bool confirmOverwrite(const std::string& fileName) override;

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
    std::array<QAction*, kTypeCount> typeItems;
    QActionGroup* typeGroup;
    OpenDialog* OpenDialog1;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void createControls();
    void createMenus();
    // The grid's size follows the window's outer size.
    void applySizing(int outerWidth, int outerHeight);
    // Gives the restored window its outer size once its frame is known.
    void fitRestoredSize();

    vt::CellTable table_;
    vt::Workspace workspace_;
    SavePrompt* prompt_ = nullptr;
    int checkedItem_ = 0;
    bool fileDialogOpen_ = false;
    std::unique_ptr<FrameWatch> frameWatch_;
    // The size inside the frame last given for the restored outer size.
    QSize restoredFit_{kRestoredWidth, kRestoredHeight};
};

}  // namespace vt::ui
