#pragma once

#include <QObject>

#include "ui/check/check_session.h"

class QAction;
class QLabel;
class QMainWindow;
class QMenu;

namespace vt::ui {

class FindingsPanel;
class StringGrid;

// The commands of the menu «Проверка»: check the shown table, clear the
// marks, the next and the previous finding (F8, Shift+F8). The findings are
// marked in the grid, listed in the panel «Замечания» docked to the window
// and counted in a part of the status bar.
class CheckCommands : public QObject {
    Q_OBJECT

public:
    // `status` is the status bar's part for the check.
    CheckCommands(QMainWindow& window, StringGrid& grid, QLabel* status);

    CheckSession& session() { return session_; }
    FindingsPanel* panel() const { return panel_; }
    // «Проверка», filled with the commands, for the menu bar.
    QMenu* makeMenu(QWidget* parent) const;

    // Another table (or the same one again) was loaded: a running check
    // judges it.
    void tableLoaded();

    QAction* CheckTableAction;
    QAction* ClearMarksAction;
    QAction* NextFindingAction;
    QAction* PreviousFindingAction;

private:
    void sessionChanged();

    QMainWindow& window_;
    StringGrid& grid_;
    QLabel* status_;
    CheckSession session_;
    FindingsPanel* panel_;
};

}  // namespace vt::ui
