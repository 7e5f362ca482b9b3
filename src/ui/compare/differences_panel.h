#pragma once

#include <QDockWidget>

class QTableView;

namespace vt::ui {

class CompareSession;
class DifferencesModel;

// The dockable list of a comparison's differences. Enter or a double-click
// on a line goes to its place in the grid; the line of the difference gone
// to is the current one.
class DifferencesPanel : public QDockWidget {
    Q_OBJECT

public:
    DifferencesPanel(CompareSession& session, QWidget* parent = nullptr);

    QTableView* list() const { return list_; }

signals:
    // A line was chosen; the grid has gone there.
    void differenceChosen();

private:
    void sessionChanged();

    CompareSession& session_;
    DifferencesModel* model_;
    QTableView* list_;
};

}  // namespace vt::ui
