/*
 * Ties the table check to the main window: its actions, the docked findings panel and the status
 * label all follow one session. Actions and table loads only call the session; its changed signal
 * then leads to sessionChanged, which sets the controls from the session's state. Moving the
 * grid's current cell refreshes the status text alone.
 */
#include "ui/check/check_commands.h"

#include <QAction>
#include <QItemSelectionModel>
#include <QLabel>
#include <QMainWindow>
#include <QApplication>
#include <QMenu>

#include "ui/check/findings_panel.h"
#include "ui/common/failure.h"
#include "ui/common/named_action.h"
#include "ui/grid/string_grid.h"

namespace vt::ui {

CheckCommands::CheckCommands(QMainWindow& window, StringGrid& grid, QLabel* status)
    : QObject(&window),
      window_(window),
      grid_(grid),
      status_(status),
      session_(grid),
      panel_(new FindingsPanel(session_, &window))
{
    // The keys work wherever the focus is in the window.
    const auto makeAction = [this](const char* name, const QString& text, const QKeySequence& key) {
        QAction* action = namedAction(name, text, key, this);
        window_.addAction(action);
        return action;
    };
    CheckTableAction = makeAction("CheckTableAction", QStringLiteral("Проверить таблицу"), {});
    ClearMarksAction = makeAction("ClearMarksAction", QStringLiteral("Снять отметки"), {});
    NextFindingAction = makeAction("NextFindingAction", QStringLiteral("Следующее замечание"),
                                   QKeySequence(Qt::Key_F8));
    PreviousFindingAction = makeAction("PreviousFindingAction", QStringLiteral("Предыдущее замечание"),
                                       QKeySequence(Qt::SHIFT | Qt::Key_F8));
    connect(CheckTableAction, &QAction::triggered, this, [this] {
        // sessionChanged hides the panel but never shows it, so showing is done here. A check run
        // again by tableLoaded therefore leaves a closed panel closed.
        runAction([this] { session_.start(); });
        panel_->show();
    });
    connect(ClearMarksAction, &QAction::triggered, this, [this] { session_.end(); });
    connect(NextFindingAction, &QAction::triggered, this, [this] { runAction([this] { session_.next(); }); });
    connect(PreviousFindingAction, &QAction::triggered, this,
            [this] { runAction([this] { session_.previous(); }); });

    // Hidden explicitly, the panel stays hidden when the window is first shown.
    panel_->hide();
    window_.addDockWidget(Qt::BottomDockWidgetArea, panel_);
    connect(panel_, &FindingsPanel::findingChosen, this, [this] { grid_.setFocus(); });
    connect(&session_, &CheckSession::changed, this, &CheckCommands::sessionChanged);
    // Moving away from the finding gone to drops its number.
    connect(grid_.selectionModel(), &QItemSelectionModel::currentChanged, this, [this] {
        if (session_.active())
            status_->setText(session_.statusText());
    });
    // Sets the first state without waiting for a signal. It uses the actions and the panel, so it
    // must come after both are made.
    sessionChanged();
}

QMenu* CheckCommands::makeMenu(QWidget* parent) const
{
    // Each call builds a new menu around the same actions, so enabling or disabling one shows in
    // every menu. The last item is the dock widget's own action, whose check mark follows the
    // panel's visibility.
    auto* menu = new QMenu(QStringLiteral("П&роверка"), parent);
    menu->setObjectName(QStringLiteral("CheckMenu"));
    menu->addAction(CheckTableAction);
    menu->addAction(ClearMarksAction);
    menu->addSeparator();
    menu->addAction(NextFindingAction);
    menu->addAction(PreviousFindingAction);
    menu->addAction(panel_->toggleViewAction());
    return menu;
}

void CheckCommands::tableLoaded()
{
    // Findings of a running check belong to the cells before the load, so it starts again; without
    // one, loading starts none.
    if (session_.active())
        runAction([this] { session_.start(); });
}

void CheckCommands::sessionChanged()
{
    const bool active = session_.active();
    ClearMarksAction->setEnabled(active);
    NextFindingAction->setEnabled(active);
    PreviousFindingAction->setEnabled(active);
    status_->setText(session_.statusText());
    status_->setVisible(active);
    if (!active) {
        // Escape in the list ends the check: the grid takes the keys back.
        if (panel_->isVisible() && panel_->isAncestorOf(QApplication::focusWidget()))
            grid_.setFocus();
        // Hiding comes after the focus test: Qt takes the focus from a widget being hidden, and
        // the test would then fail.
        panel_->hide();
    }
}

}  // namespace vt::ui
