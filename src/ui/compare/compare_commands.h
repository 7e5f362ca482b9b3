#pragma once

#include <functional>
#include <string>

#include <QObject>

#include "ui/compare/compare_session.h"

class QAction;
class QLabel;
class QMainWindow;
class QMenu;

namespace vt::ui {

class DifferencesPanel;
class StringGrid;

// The commands of a comparison: compare with the backup, compare with the
// file on disk (each ends the comparison when it is the one running), the
// next and the previous difference (F7, Shift+F7), and Escape in the grid or
// the list to end it. The differences are marked in the grid, listed in a
// panel docked to the window and summed up in a part of the status bar.
class CompareCommands : public QObject {
    Q_OBJECT

public:
    // `pathOf` gives the file of the shown table's backup or of the table
    // itself; `status` is the status bar's part for the comparison.
    CompareCommands(QMainWindow& window, StringGrid& grid, QLabel* status,
                    std::function<std::string(CompareSession::Against)> pathOf);

    CompareSession& session() { return session_; }
    DifferencesPanel* panel() const { return panel_; }
    void addActions(QMenu* menu) const;

    // Starts the comparison `against`, or ends it when it is the one running.
    void compareClick(CompareSession::Against against);

    // The comparison with the file on disk, started, or read again when it
    // is the one running: for a file that another program has just changed.
    void compareWithFileOnDisk();

    // The shown table changed, was loaded (the same one again keeps the
    // comparison), or was saved.
    void tableChanged();
    void tableLoaded();
    void tableSaved();

    QAction* CompareBackupAction;
    QAction* CompareDiskAction;
    QAction* NextDifferenceAction;
    QAction* PreviousDifferenceAction;

private:
    void sessionChanged();

    QMainWindow& window_;
    StringGrid& grid_;
    QLabel* status_;
    std::function<std::string(CompareSession::Against)> pathOf_;
    CompareSession session_;
    DifferencesPanel* panel_;
};

}  // namespace vt::ui
