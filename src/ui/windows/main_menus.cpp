/*
 * Builds the main window's menu bar and the command objects behind it, keeping the main ones in
 * the form's members. The first step makes the bar, the file, edit, types and help menus and the
 * grid commands; the find bar then appends to the edit menu, and the comparison, check and view
 * menus go in before help. The command objects share the form's grid and reach back to the form
 * through signals and through callbacks that look up the current table when called. The grid is
 * dereferenced here, so it must exist first.
 */
#include "ui/windows/main_menus.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QProxyStyle>
#include <QShortcut>

#include "ui/check/check_commands.h"
#include "ui/check/findings_panel.h"
#include "ui/compare/compare_commands.h"
#include "ui/compare/differences_panel.h"
#include "ui/filter/filter_bar.h"
#include "ui/find/find_bar.h"
#include "ui/grid/grid_commands.h"
#include "ui/grid/row_numbers.h"
#include "ui/grid/string_grid.h"
#include "ui/windows/Unit1.h"
#include "ui/windows/access_keys.h"
#include "ui/windows/scrolling_menu.h"

namespace vt::ui {

namespace {

// Alt pressed and released on its own puts the menu bar in keyboard mode,
// as in other desktop programs; not every style does that by itself.
class AltNavigationStyle : public QProxyStyle {
public:
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override
    {
        // Every other hint goes to the wrapped style, so only this one behaviour changes.
        if (hint == SH_MenuBar_AltKeyNavigation)
            return 1;
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

void createFileEditTypesHelp(TForm1& form)
{
    form.MainMenu1 = form.menuBar();
    QMenuBar* bar = form.MainMenu1;
    bar->setObjectName(QStringLiteral("MainMenu1"));
    bar->setFont(QApplication::font(bar));  // menus keep the system's menu font
    auto* menuStyle = new AltNavigationStyle;
    // A widget does not take ownership of the style it is given, so the bar is made the style's
    // parent and deletes it in the end.
    menuStyle->setParent(bar);
    bar->setStyle(menuStyle);

    // Access keys on the menu bar itself; its items get theirs as they open.
    form.N1 = bar->addMenu(QStringLiteral("&Файл"));
    form.N1->setObjectName(QStringLiteral("N1"));
    form.N2 = form.N1->addAction(QStringLiteral("Открыть"), &form, &TForm1::N2Click);
    form.N2->setObjectName(QStringLiteral("N2"));
    form.N2->setShortcut(QKeySequence::Open);
    form.N3 = form.N1->addAction(QStringLiteral("Сохранить"), &form, &TForm1::N3Click);
    form.N3->setObjectName(QStringLiteral("N3"));
    form.N3->setShortcut(QKeySequence::Save);
    form.N4 = form.N1->addSeparator();
    form.N4->setObjectName(QStringLiteral("N4"));
    form.N5 = form.N1->addAction(QStringLiteral("Выход"), &form, &TForm1::N5Click);
    form.N5->setObjectName(QStringLiteral("N5"));
    form.N5->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));

    form.EditMenu = bar->addMenu(QStringLiteral("&Правка"));
    QMenu* edit = form.EditMenu;
    edit->setObjectName(QStringLiteral("EditMenu"));
    form.UndoAction = edit->addAction(QStringLiteral("Отменить"), &form, &TForm1::UndoClick);
    form.UndoAction->setObjectName(QStringLiteral("UndoAction"));
    form.UndoAction->setShortcut(QKeySequence::Undo);
    form.RedoAction = edit->addAction(QStringLiteral("Повторить"), &form, &TForm1::RedoClick);
    form.RedoAction->setObjectName(QStringLiteral("RedoAction"));
    // Both keys are named outright, since what QKeySequence::Redo stands for differs between
    // platforms.
    form.RedoAction->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_Y),
                                   QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)});
    edit->addSeparator();
    form.gridCommands = new GridCommands(*form.StringGrid1, &form);
    // The name is looked up each time the callback runs, so it follows a switch to another table.
    form.gridCommands->setTableName([&form] { return form.shownFileName(); });
    QObject::connect(form.gridCommands, &GridCommands::refused, &form, &TForm1::inputRefused);
    form.gridCommands->addClipboardActions(edit);
    edit->addSeparator();
    form.gridCommands->addRowActions(edit);
    // Made here but added to the edit menu only in createFindBar, so that it lands after the find
    // bar's actions. Until an action belongs to a widget, its shortcut does not fire.
    form.FindAllAction = new QAction(QStringLiteral("Найти во всех таблицах…"), &form);
    QObject::connect(form.FindAllAction, &QAction::triggered, &form, &TForm1::FindAllClick);
    form.FindAllAction->setObjectName(QStringLiteral("FindAllAction"));
    form.FindAllAction->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F));

    form.N6 = bar->addMenu(QStringLiteral("&Типы"));
    form.N6->setObjectName(QStringLiteral("N6"));
    keepInOneColumn(form.N6);
    form.typeGroup = new QActionGroup(&form);
    // At most one type is checked. Clicking the checked item leaves it checked but still emits
    // triggered, so TypeItemClick also runs for the type already chosen and must allow for that.
    form.typeGroup->setExclusionPolicy(QActionGroup::ExclusionPolicy::Exclusive);
    for (int item = 0; item < kTypeCount; ++item) {
        const TypeEntry& entry = kTypeCatalogue[item];
        QAction* action = form.N6->addAction(QString::fromUtf8(entry.name.data(), entry.name.size()));
        action->setObjectName(QString::fromUtf8(entry.itemName.data(), entry.itemName.size()));
        action->setCheckable(true);
        form.typeGroup->addAction(action);
        // The index is captured by value: each action keeps its own, and a reference would outlive
        // the loop variable.
        QObject::connect(action, &QAction::triggered, &form, [&form, item] { form.TypeItemClick(item); });
        form.typeItems[item] = action;
    }
    // Falls back to the first catalogue entry when kStartType is not found. It comes after the
    // loop, which fills typeItems.
    form.checkTypeItem(findType(kStartType).value_or(0));

    form.N7 = bar->addMenu(QStringLiteral("По&мощь"));
    form.N7->setObjectName(QStringLiteral("N7"));
    form.N8 = form.N7->addAction(QStringLiteral("Помощь"), &form, &TForm1::N8Click);
    form.N8->setObjectName(QStringLiteral("N8"));
    form.N8->setShortcut(QKeySequence::HelpContents);
    form.N9 = form.N7->addSeparator();
    form.N9->setObjectName(QStringLiteral("N9"));
    form.N10 = form.N7->addAction(QStringLiteral("О программе"), &form, &TForm1::N10Click);
    form.N10->setObjectName(QStringLiteral("N10"));

    for (QMenu* menu : {form.N1, form.N6, form.N7})
        assignAccessKeysOnShow(menu);

    // F10 enters the menu bar at its first menu, as in other desktop programs.
    auto* menuKey = new QShortcut(QKeySequence(Qt::Key_F10), &form);
    QObject::connect(menuKey, &QShortcut::activated, &form,
                     [&form] { form.MainMenu1->setActiveAction(form.N1->menuAction()); });
}

// Needs EditMenu, FindAllAction and gridCommands from the step before. The edit menu ends up with
// undo and redo, clipboard, row commands, then find, find in all tables and go to row, with
// separators between the groups.
void createFindBar(TForm1& form)
{
    form.FindBar1 = new FindBar(form.StringGrid1);
    form.FindBar1->setTableName([&form] { return form.shownFileName(); });
    form.EditMenu->addSeparator();
    form.EditMenu->addActions(form.FindBar1->menuActions());
    form.EditMenu->addAction(form.FindAllAction);
    form.EditMenu->addAction(form.gridCommands->GoToRowAction);
    QObject::connect(form.FindBar1, &FindBar::message, &form, &TForm1::showStatusMessage);
    QObject::connect(form.FindBar1, &FindBar::refused, &form, &TForm1::inputRefused);
}

void createCompare(TForm1& form)
{
    form.compareCommands = new CompareCommands(form, *form.StringGrid1, form.StatusCompare,
                                               [&form](CompareSession::Against against) {
                                                   // Runs when the comparison wants a path, not now, so
                                                   // the path belongs to the type that is current at
                                                   // that moment: its backup file for Against::Backup,
                                                   // its own file for any other value.
                                                   Workspace& workspace = form.workspace();
                                                   const std::string& name = workspace.CurrentType();
                                                   return against == CompareSession::Against::Backup
                                                       ? workspace.backupFile(name)
                                                       : workspace.tableFile(name);
                                               });
    form.CompareMenu = new QMenu(QStringLiteral("&Сравнение"), form.MainMenu1);
    form.CompareMenu->setObjectName(QStringLiteral("CompareMenu"));
    // Inserting before N7 keeps help last. Each later menu also goes directly before N7, so
    // comparison, check and view stand left to right in the order they are created.
    form.MainMenu1->insertMenu(form.N7->menuAction(), form.CompareMenu);
    form.compareCommands->addActions(form.CompareMenu);
    // A docked list takes room from the client area; the grid then fits in
    // what is left.
    QObject::connect(form.compareCommands->panel(), &QDockWidget::visibilityChanged, &form,
                     [&form] { form.FormResize(); });
}

void createCheck(TForm1& form)
{
    form.checkCommands = new CheckCommands(form, *form.StringGrid1, form.StatusCheck);
    form.CheckMenu = form.checkCommands->makeMenu(form.MainMenu1);
    form.MainMenu1->insertMenu(form.N7->menuAction(), form.CheckMenu);
    // This panel too can take room from the client area, so the grid is laid out again whenever it
    // appears or goes.
    QObject::connect(form.checkCommands->panel(), &QDockWidget::visibilityChanged, &form,
                     [&form] { form.FormResize(); });
}

void createViewMenu(TForm1& form)
{
    form.ViewMenu = new QMenu(QStringLiteral("&Вид"), form.MainMenu1);
    QMenu* view = form.ViewMenu;
    view->setObjectName(QStringLiteral("ViewMenu"));
    form.MainMenu1->insertMenu(form.N7->menuAction(), view);
    form.FilterBar1 = new FilterBar(form.StringGrid1);
    view->addAction(form.FilterBar1->toggleAction());
    view->addSeparator();
    QObject::connect(form.FilterBar1, &FilterBar::shownChanged, &form, &TForm1::refreshState);
    QObject::connect(form.FilterBar1, &FilterBar::message, &form, &TForm1::showStatusMessage);
    // The bar takes its room above the grid.
    QObject::connect(form.FilterBar1, &FilterBar::shownOrHidden, &form, &TForm1::FormResize);
    form.FreezeAction = view->addAction(QStringLiteral("Закрепить столбцы до текущего"), &form, &TForm1::FreezeClick);
    form.FreezeAction->setObjectName(QStringLiteral("FreezeAction"));
    form.UnfreezeAction = view->addAction(QStringLiteral("Снять закрепление"), &form, &TForm1::UnfreezeClick);
    form.UnfreezeAction->setObjectName(QStringLiteral("UnfreezeAction"));
    form.UnfreezeAction->setEnabled(false);
    view->addSeparator();
    view->addAction((new RowNumbers(*form.StringGrid1))->toggleAction());
}

}  // namespace

// The first call must stay first: the others use MainMenu1, EditMenu, N7 and gridCommands, which
// it sets. The order of the last three decides the order of their menus on the bar.
void createMainMenus(TForm1& form)
{
    createFileEditTypesHelp(form);
    createFindBar(form);
    createCompare(form);
    createCheck(form);
    createViewMenu(form);
}

}  // namespace vt::ui
