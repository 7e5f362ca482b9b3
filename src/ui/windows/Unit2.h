#pragma once

#include <QDialog>
#include <functional>

#include "ui/windows/save_prompt.h"

class QCheckBox;
class QCloseEvent;
class QFrame;
class QLabel;
class QPushButton;
class QTimer;

namespace vt {
class Workspace;
}

namespace vt::ui {

class TForm1;

// The save prompt "Сохранение": a modeless window of its own that asks "Да" or
// "Нет" before a table is written or switched, and carries the backup check
// box. It also hosts the one-shot start-up timer that asks for the folder.
// Created once, hidden; afterwards only shown and hidden.
class TOKBottomDlg : public QDialog, public SavePrompt {
    Q_OBJECT

public:
    // `fileDialogOpen` and `runOpenDialog` are the main window's file dialog:
    // the start-up step runs it unless one is open already.
    TOKBottomDlg(vt::Workspace& workspace, std::function<bool()> fileDialogOpen,
                 std::function<void()> runOpenDialog);
    // The prompt of the main window: its workspace and its file dialog.
    explicit TOKBottomDlg(TForm1& form);

    void showPrompt() override;
    void hidePrompt() override;
    bool promptShown() const override;
    bool backupFlag() const override;
    void refreshQuestion() override;

    void OKBtnClick();
    void CancelBtnClick();
    void Timer1Timer();

    QFrame* Bevel1;
    QLabel* Label1;
    // Under the question: the table that the answers open.
    QLabel* Label2;
    QCheckBox* CheckBox1;
    QPushButton* OKBtn;
    QPushButton* CancelBtn;
    QTimer* Timer1;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void fitFont();

    vt::Workspace& workspace_;
    std::function<bool()> fileDialogOpen_;
    std::function<void()> runOpenDialog_;
    bool placed_ = false;
};

}  // namespace vt::ui
