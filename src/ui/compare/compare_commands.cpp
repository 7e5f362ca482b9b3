/*
 * Connects the menu commands, the keys, the docked panel and the status label to one
 * CompareSession. Clicks and table events change the session; its changed signal leads to
 * sessionChanged, which sets check marks, enabled state and status text from the session alone.
 * The owner has to report edits, loads and saves through tableChanged, tableLoaded and tableSaved,
 * of which only the first waits for a pause before comparing again.
 */
#include "ui/compare/compare_commands.h"

#include <QAction>
#include <QItemSelectionModel>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QShortcut>
#include <QTableView>

#include "ui/common/failure.h"
#include "ui/common/named_action.h"
#include "ui/compare/differences_panel.h"
#include "ui/grid/string_grid.h"

namespace vt::ui {

CompareCommands::CompareCommands(QMainWindow& window, StringGrid& grid, QLabel* status,
                                 std::function<std::string(CompareSession::Against)> pathOf)
    : QObject(&window),
      window_(window),
      grid_(grid),
      status_(status),
      pathOf_(std::move(pathOf)),
      session_(grid),
      panel_(new DifferencesPanel(session_, &window))
{
    // The keys work wherever the focus is in the window.
    const auto makeAction = [this](const char* name, const QString& text, const QKeySequence& key) {
        QAction* action = namedAction(name, text, key, this);
        window_.addAction(action);
        return action;
    };
    CompareBackupAction = makeAction("CompareBackupAction", QStringLiteral("Сравнить с резервной копией"), {});
    CompareDiskAction = makeAction("CompareDiskAction", QStringLiteral("Сравнить с файлом на диске"), {});
    NextDifferenceAction = makeAction("NextDifferenceAction", QStringLiteral("Следующее отличие"),
                                      QKeySequence(Qt::Key_F7));
    PreviousDifferenceAction = makeAction("PreviousDifferenceAction", QStringLiteral("Предыдущее отличие"),
                                          QKeySequence(Qt::SHIFT | Qt::Key_F7));
    CompareBackupAction->setCheckable(true);
    CompareDiskAction->setCheckable(true);
    connect(CompareBackupAction, &QAction::triggered, this,
            [this] { compareClick(CompareSession::Against::Backup); });
    connect(CompareDiskAction, &QAction::triggered, this,
            [this] { compareClick(CompareSession::Against::FileOnDisk); });
    // next() and previous() compare again first, so a step takes in edits whose delayed comparison
    // is still pending.
    connect(NextDifferenceAction, &QAction::triggered, this, [this] { runAction([this] { session_.next(); }); });
    connect(PreviousDifferenceAction, &QAction::triggered, this,
            [this] { runAction([this] { session_.previous(); }); });

    // Escape ends the comparison from the grid (not from an open cell
    // editor, which takes Escape back itself) and from the list.
    for (QWidget* where : {static_cast<QWidget*>(&grid_), static_cast<QWidget*>(panel_->list())}) {
        auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), where, nullptr, nullptr, Qt::WidgetShortcut);
        // A disabled shortcut leaves Escape to the widget, so the key is taken only while a
        // comparison runs.
        connect(&session_, &CompareSession::changed, escape, [this, escape] { escape->setEnabled(session_.active()); });
        escape->setEnabled(false);
        connect(escape, &QShortcut::activated, this, [this] {
            session_.end();
            grid_.setFocus();
        });
    }

    panel_->hide();
    window_.addDockWidget(Qt::BottomDockWidgetArea, panel_);
    connect(panel_, &DifferencesPanel::differenceChosen, this, [this] { grid_.setFocus(); });
    connect(&session_, &CompareSession::changed, this, &CompareCommands::sessionChanged);
    // Moving away from the difference gone to drops its number.
    connect(grid_.selectionModel(), &QItemSelectionModel::currentChanged, this, [this] {
        // The text depends on the current cell, and moving that cell emits no changed signal from
        // the session.
        if (session_.active())
            status_->setText(session_.statusText());
    });
    sessionChanged();
}

void CompareCommands::addActions(QMenu* menu) const
{
    menu->addAction(CompareBackupAction);
    menu->addAction(CompareDiskAction);
    menu->addSeparator();
    menu->addAction(NextDifferenceAction);
    menu->addAction(PreviousDifferenceAction);
    menu->addAction(panel_->toggleViewAction());
}

void CompareCommands::compareClick(CompareSession::Against against)
{
    const bool same = session_.active() && session_.against() == against;
    runAction([&] {
        if (same) {
            session_.end();
            return;
        }
        // The editing of a cell in progress is part of what is compared.
        grid_.closeEditorAndStore();
        // When the file is missing, start throws before it changes anything: choosing the disk
        // command during a backup comparison keeps that comparison and its check mark, and the
        // panel is not opened.
        session_.start(against, pathOf_(against));
        panel_->show();
    });
    sessionChanged();  // the check marks follow even when the start failed
}

void CompareCommands::compareWithFileOnDisk()
{
    if (session_.active() && session_.against() == CompareSession::Against::FileOnDisk) {
        grid_.closeEditorAndStore();
        runAction([this] { session_.reread(); });
        panel_->show();
        // A reread that fails ends the session, and this call then hides the panel shown just
        // above.
        sessionChanged();
        return;
    }
    compareClick(CompareSession::Against::FileOnDisk);
}

void CompareCommands::tableChanged()
{
    // Each call restarts the session's 250 ms timer, so a burst of edits leads to one comparison.
    session_.tableChanged();
}

// path() is the file remembered at the start, while pathOf_ answers for the table shown now; end()
// does nothing when no comparison is active.
void CompareCommands::tableLoaded()
{
    // The same table loaded again (as «Да» does after its save) is compared
    // again; another table ends the comparison.
    if (session_.active() && pathOf_(session_.against()) == session_.path())
        runAction([this] { session_.reread(); });
    else
        session_.end();
}

// For a backup, refresh() compares with the text already in memory instead of reading the file
// again.
void CompareCommands::tableSaved()
{
    // The file on disk now holds the table; a backup stays as it was.
    if (session_.active() && session_.against() == CompareSession::Against::FileOnDisk)
        runAction([this] { session_.reread(); });
    else
        session_.refresh();
}

void CompareCommands::sessionChanged()
{
    const bool active = session_.active();
    // setChecked emits toggled, not triggered, so correcting a mark that a click has flipped does
    // not start another comparison.
    CompareBackupAction->setChecked(active && session_.against() == CompareSession::Against::Backup);
    CompareDiskAction->setChecked(active && session_.against() == CompareSession::Against::FileOnDisk);
    NextDifferenceAction->setEnabled(active);
    PreviousDifferenceAction->setEnabled(active);
    status_->setText(session_.statusText());
    status_->setVisible(active);
    // Opening the panel is left to the commands, so one the user has closed stays closed when
    // edits are compared again.
    if (!active)
        panel_->hide();
}

}  // namespace vt::ui
