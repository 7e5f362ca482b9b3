#pragma once

#include <QDockWidget>

class QTableView;

namespace vt::ui {

class CheckSession;
class FindingsModel;

// The dockable list «Замечания» of a check. Enter or a double-click on a
// line goes to its cell in the grid; Escape in the list ends the check.
class FindingsPanel : public QDockWidget {
    Q_OBJECT

public:
    FindingsPanel(CheckSession& session, QWidget* parent = nullptr);

    QTableView* list() const { return list_; }

signals:
    // A line was chosen; the grid has gone there.
    void findingChosen();

private:
    void sessionChanged();

    CheckSession& session_;
    FindingsModel* model_;
    QTableView* list_;
};

}  // namespace vt::ui
