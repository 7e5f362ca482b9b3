#include "ui/windows/Unit1.h"

#include <algorithm>
#include <utility>

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QProxyStyle>
#include <QPushButton>
#include <QResizeEvent>
#include <QShortcut>

#include "ui/check/check_commands.h"
#include "ui/check/findings_panel.h"
#include "ui/compare/compare_commands.h"
#include "ui/compare/differences_panel.h"
#include "ui/windows/disk_watch.h"
#include "ui/filter/filter_bar.h"
#include "ui/windows/access_keys.h"
#include "ui/grid/cell_table_model.h"
#include "ui/windows/failure.h"
#include "ui/windows/history_steps.h"
#include "ui/grid/grid_commands.h"
#include "ui/grid/row_numbers.h"
#include "ui/find/find_bar.h"
#include "ui/find/find_all_window.h"
#include "ui/windows/message_box.h"
#include "ui/windows/recovery_question.h"
#include "ui/windows/open_dialog.h"
#include "ui/windows/save_prompt.h"
#include "ui/windows/scrolling_menu.h"
#include "ui/windows/long_work.h"
#include "ui/windows/status_strip.h"
#include "ui/windows/str_to_int.h"
#include "ui/grid/string_grid.h"
#include "ui/grid/window_text.h"
#include "ui/windows/window_frame.h"

namespace vt::ui {

namespace {

constexpr int kGridLeft = 8;
constexpr int kGridTop = 32;
// The grid ends this far inside the window's outer right and bottom edges.
constexpr int kGridWidthMargin = 20;
constexpr int kGridHeightMargin = 90;

const QString kCaption = QStringLiteral("Редактор типов в Vantor");

// Alt pressed and released on its own puts the menu bar in keyboard mode,
// as in other desktop programs; not every style does that by itself.
class AltNavigationStyle : public QProxyStyle {
public:
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override
    {
        if (hint == SH_MenuBar_AltKeyNavigation)
            return 1;
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};
// How long a refusal stays in the status bar.
constexpr int kRefusalShownMs = 8000;

QFont windowFont()
{
    // The font the window was laid out in. Where it is missing, a sans-serif
    // whose 11-pixel line is 13 pixels high like its own takes its place, so
    // that text 2 pixels into a 15-pixel row still fits (fontconfig's own
    // pick, a Helvetica clone, needs 16); a condensed one keeps the captions
    // within their controls.
    QFont::insertSubstitutions(QStringLiteral("MS Sans Serif"),
                               {QStringLiteral("Microsoft Sans Serif"), QStringLiteral("Liberation Sans"),
                                QStringLiteral("DejaVu Sans Condensed"), QStringLiteral("DejaVu Sans")});
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setPixelSize(11);
    font.setStyleHint(QFont::SansSerif);
    return font;
}

}  // namespace

TForm1::TForm1(QWidget* parent) : QMainWindow(parent), workspace_(table_, *this)
{
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(kCaption);
    setFont(windowFont());
    QPalette face = palette();
    face.setColor(QPalette::Window, face.color(QPalette::Button));
    setPalette(face);
    setAutoFillBackground(true);

    createControls();
    createMenus();
    createStatusBar();
    createFindBar();
    createCompare();
    createCheck();
    createViewMenu();
    diskWatch = new DiskWatch(*this);
    FormCreate();

    edits_.setListener([this] { refreshState(); });
    edits_.setDropListener(
        [this] { StatusBar1->showMessage(QStringLiteral("Самые старые правки больше нельзя отменить"), kRefusalShownMs); });
    connect(StringGrid1, &StringGrid::inputRefused, this, &TForm1::inputRefused);
    connect(StringGrid1->selectionModel(), &QItemSelectionModel::currentChanged, this,
            &TForm1::refreshCellPosition);
    // The counts change with loads too; the status bar follows them all.
    CellTableModel* model = StringGrid1->cellModel();
    connect(model, &CellTableModel::countsChanged, this, &TForm1::refreshState);
    connect(model, &CellTableModel::tableWasReset, this, &TForm1::refreshState);
    connect(StringGrid1, &StringGrid::windowChanged, this, &TForm1::refreshState);
    refreshState();
}

TForm1::~TForm1()
{
    // The comparison marks cells through the grid's model, which observes
    // the table; they go before the table does. Its panel goes first: hidden
    // as the window closes, it would resize the client area of a window
    // already half gone.
    delete compareCommands->panel();
    delete compareCommands;
    delete checkCommands->panel();
    delete checkCommands;
    delete StringGrid1;
}

void TForm1::createControls()
{
    auto* client = new QWidget(this);
    client->setObjectName(QStringLiteral("client"));
    setCentralWidget(client);

    StringGrid1 = new StringGrid(edits_, client);
    StringGrid1->setObjectName(QStringLiteral("StringGrid1"));
    StringGrid1->move(kGridLeft, kGridTop);

    Edit1 = new QLineEdit(QStringLiteral("100"), client);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setGeometry(136, 8, 121, 21);
    connect(Edit1, &QLineEdit::textChanged, this, &TForm1::Edit1Change);

    Label1 = new QLabel(QStringLiteral("Ширина колонок"), client);
    Label1->setObjectName(QStringLiteral("Label1"));
    // Sized to its text, as the label was laid out (84 x 13 in its design
    // font), so that a wider substitute font does not cut it off; it still
    // ends before the box it names.
    Label1->adjustSize();
    Label1->move(std::max(0, std::min(40, Edit1->x() - 4 - Label1->width())), 8);

    Button1 = new QPushButton(QStringLiteral("Добавить строку"), client);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setGeometry(280, 0, 105, 17);
    connect(Button1, &QPushButton::clicked, this, &TForm1::Button1Click);

    // Begins on the last pixel row of Button1.
    Button2 = new QPushButton(QStringLiteral("Удалить строку"), client);
    Button2->setObjectName(QStringLiteral("Button2"));
    Button2->setGeometry(280, 16, 105, 17);
    connect(Button2, &QPushButton::clicked, this, &TForm1::Button2Click);

    setTabOrder(StringGrid1, Edit1);
    setTabOrder(Edit1, Button1);
    setTabOrder(Button1, Button2);
    StringGrid1->setFocus();

    OpenDialog1 = new OpenDialog(this, [this](const std::string& path) { workspace_.open(path); });
}

void TForm1::createMenus()
{
    MainMenu1 = menuBar();
    MainMenu1->setObjectName(QStringLiteral("MainMenu1"));
    MainMenu1->setFont(QApplication::font(MainMenu1));  // menus keep the system's menu font
    auto* menuStyle = new AltNavigationStyle;
    menuStyle->setParent(MainMenu1);
    MainMenu1->setStyle(menuStyle);

    // Access keys on the menu bar itself; its items get theirs as they open.
    N1 = MainMenu1->addMenu(QStringLiteral("&Файл"));
    N1->setObjectName(QStringLiteral("N1"));
    N2 = N1->addAction(QStringLiteral("Открыть"), this, &TForm1::N2Click);
    N2->setObjectName(QStringLiteral("N2"));
    N2->setShortcut(QKeySequence::Open);
    N3 = N1->addAction(QStringLiteral("Сохранить"), this, &TForm1::N3Click);
    N3->setObjectName(QStringLiteral("N3"));
    N3->setShortcut(QKeySequence::Save);
    N4 = N1->addSeparator();
    N4->setObjectName(QStringLiteral("N4"));
    N5 = N1->addAction(QStringLiteral("Выход"), this, &TForm1::N5Click);
    N5->setObjectName(QStringLiteral("N5"));
    N5->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));

    EditMenu = MainMenu1->addMenu(QStringLiteral("&Правка"));
    EditMenu->setObjectName(QStringLiteral("EditMenu"));
    UndoAction = EditMenu->addAction(QStringLiteral("Отменить"), this, &TForm1::UndoClick);
    UndoAction->setObjectName(QStringLiteral("UndoAction"));
    UndoAction->setShortcut(QKeySequence::Undo);
    RedoAction = EditMenu->addAction(QStringLiteral("Повторить"), this, &TForm1::RedoClick);
    RedoAction->setObjectName(QStringLiteral("RedoAction"));
    RedoAction->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_Y),
                              QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)});
    EditMenu->addSeparator();
    gridCommands = new GridCommands(*StringGrid1, this);
    gridCommands->setTableName([this] { return shownFileName(); });
    connect(gridCommands, &GridCommands::refused, this, &TForm1::inputRefused);
    gridCommands->addClipboardActions(EditMenu);
    EditMenu->addSeparator();
    gridCommands->addRowActions(EditMenu);
    FindAllAction = new QAction(QStringLiteral("Найти во всех таблицах…"), this);
    connect(FindAllAction, &QAction::triggered, this, &TForm1::FindAllClick);
    FindAllAction->setObjectName(QStringLiteral("FindAllAction"));
    FindAllAction->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F));

    N6 = MainMenu1->addMenu(QStringLiteral("&Типы"));
    N6->setObjectName(QStringLiteral("N6"));
    keepInOneColumn(N6);
    typeGroup = new QActionGroup(this);
    typeGroup->setExclusionPolicy(QActionGroup::ExclusionPolicy::Exclusive);
    for (int item = 0; item < kTypeCount; ++item) {
        const TypeEntry& entry = kTypeCatalogue[item];
        QAction* action = N6->addAction(QString::fromUtf8(entry.name.data(), entry.name.size()));
        action->setObjectName(QString::fromUtf8(entry.itemName.data(), entry.itemName.size()));
        action->setCheckable(true);
        typeGroup->addAction(action);
        connect(action, &QAction::triggered, this, [this, item] { TypeItemClick(item); });
        typeItems[item] = action;
    }
    checkedItem_ = findType(kStartType).value_or(0);
    typeItems[checkedItem_]->setChecked(true);

    N7 = MainMenu1->addMenu(QStringLiteral("По&мощь"));
    N7->setObjectName(QStringLiteral("N7"));
    N8 = N7->addAction(QStringLiteral("Помощь"), this, &TForm1::N8Click);
    N8->setObjectName(QStringLiteral("N8"));
    N8->setShortcut(QKeySequence::HelpContents);
    N9 = N7->addSeparator();
    N9->setObjectName(QStringLiteral("N9"));
    N10 = N7->addAction(QStringLiteral("О программе"), this, &TForm1::N10Click);
    N10->setObjectName(QStringLiteral("N10"));

    for (QMenu* menu : {N1, N6, N7})
        assignAccessKeysOnShow(menu);

    // F10 enters the menu bar at its first menu, as in other desktop programs.
    auto* menuKey = new QShortcut(QKeySequence(Qt::Key_F10), this);
    connect(menuKey, &QShortcut::activated, this, [this] { MainMenu1->setActiveAction(N1->menuAction()); });
}

void TForm1::createStatusBar()
{
    StatusBar1 = new StatusStrip(centralWidget());
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusFilter = StatusBar1->addPart("StatusFilter");
    StatusWindow = StatusBar1->addPart("StatusWindow");
    StatusCompare = StatusBar1->addPart("StatusCompare");
    StatusCompare->setTextFormat(Qt::RichText);
    StatusCheck = StatusBar1->addPart("StatusCheck");
    StatusCheck->setTextFormat(Qt::RichText);
    StatusNext = StatusBar1->addPart("StatusNext");
    StatusModified = StatusBar1->addPart("StatusModified");
    StatusModified->setText(QStringLiteral("изменено"));
    StatusCell = StatusBar1->addPart("StatusCell");
    StatusSize = StatusBar1->addPart("StatusSize");
    // The folder and file, the longest part, make room for a message.
    StatusFile = StatusBar1->addPart("StatusFile", true);
    // The client area's size is known only once the window has laid it out.
    centralWidget()->installEventFilter(this);
}

bool TForm1::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == centralWidget() && event->type() == QEvent::Resize) {
        placeStatusBar();
        if (panelDocked())
            FormResize();
    }
    return QMainWindow::eventFilter(watched, event);
}

void TForm1::placeStatusBar()
{
    // At the bottom of the client area: below the grid where there is room,
    // over its last pixels where a tall window frame leaves less.
    const QWidget* client = centralWidget();
    const int height = StatusBar1->lineHeight();
    StatusBar1->setGeometry(0, client->height() - height, client->width(), height);
}

void TForm1::createFindBar()
{
    FindBar1 = new FindBar(StringGrid1);
    FindBar1->setTableName([this] { return shownFileName(); });
    EditMenu->addSeparator();
    EditMenu->addActions(FindBar1->menuActions());
    EditMenu->addAction(FindAllAction);
    EditMenu->addAction(gridCommands->GoToRowAction);
    connect(FindBar1, &FindBar::message, this,
            [this](const QString& text) { StatusBar1->showMessage(text, kRefusalShownMs); });
    connect(FindBar1, &FindBar::refused, this, &TForm1::inputRefused);
}

void TForm1::createCompare()
{
    compareCommands = new CompareCommands(*this, *StringGrid1, StatusCompare, [this](CompareSession::Against against) {
        const std::string& name = workspace_.CurrentType();
        return against == CompareSession::Against::Backup ? workspace_.backupFile(name) : workspace_.tableFile(name);
    });
    CompareMenu = new QMenu(QStringLiteral("&Сравнение"), MainMenu1);
    CompareMenu->setObjectName(QStringLiteral("CompareMenu"));
    MainMenu1->insertMenu(N7->menuAction(), CompareMenu);
    compareCommands->addActions(CompareMenu);
    // A docked list takes room from the client area; the grid then fits in
    // what is left.
    connect(compareCommands->panel(), &QDockWidget::visibilityChanged, this, [this] { FormResize(); });
}

void TForm1::createCheck()
{
    checkCommands = new CheckCommands(*this, *StringGrid1, StatusCheck);
    CheckMenu = checkCommands->makeMenu(MainMenu1);
    MainMenu1->insertMenu(N7->menuAction(), CheckMenu);
    connect(checkCommands->panel(), &QDockWidget::visibilityChanged, this, [this] { FormResize(); });
}

bool TForm1::panelDocked() const
{
    for (const QDockWidget* panel : {static_cast<const QDockWidget*>(compareCommands ? compareCommands->panel() : nullptr),
                                     static_cast<const QDockWidget*>(checkCommands ? checkCommands->panel() : nullptr)})
        if (panel != nullptr && panel->isVisible() && !panel->isFloating())
            return true;
    return false;
}

void TForm1::createViewMenu()
{
    ViewMenu = new QMenu(QStringLiteral("&Вид"), MainMenu1);
    ViewMenu->setObjectName(QStringLiteral("ViewMenu"));
    MainMenu1->insertMenu(N7->menuAction(), ViewMenu);
    FilterBar1 = new FilterBar(StringGrid1);
    ViewMenu->addAction(FilterBar1->toggleAction());
    ViewMenu->addSeparator();
    connect(FilterBar1, &FilterBar::shownChanged, this, &TForm1::refreshState);
    connect(FilterBar1, &FilterBar::message, this,
            [this](const QString& text) { StatusBar1->showMessage(text, kRefusalShownMs); });
    // The bar takes its room above the grid.
    connect(FilterBar1, &FilterBar::shownOrHidden, this, &TForm1::FormResize);
    FreezeAction = ViewMenu->addAction(QStringLiteral("Закрепить столбцы до текущего"), this, &TForm1::FreezeClick);
    FreezeAction->setObjectName(QStringLiteral("FreezeAction"));
    UnfreezeAction = ViewMenu->addAction(QStringLiteral("Снять закрепление"), this, &TForm1::UnfreezeClick);
    UnfreezeAction->setObjectName(QStringLiteral("UnfreezeAction"));
    UnfreezeAction->setEnabled(false);
    ViewMenu->addSeparator();
    ViewMenu->addAction((new RowNumbers(*StringGrid1))->toggleAction());
}

void TForm1::FormCreate()
{
    // The frame is not known before the window is shown: until then the
    // restored size is taken for the size inside it (fitRestoredSize).
    resize(kRestoredWidth, kRestoredHeight);
    applySizing(kRestoredWidth, kRestoredHeight);
    // A window manager may change the frame after it has resized the window,
    // as it does on maximising; the rule then holds again with the new frame.
    frameWatch_ = std::make_unique<FrameWatch>(*this, [this] { FormResize(); });
    workspace_.FormCreate();
}

void TForm1::FormResize()
{
    const QSize outer = outerSize(*this);
    applySizing(outer.width(), outer.height());
    fitRestoredSize();
}

void TForm1::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    FormResize();
}

void TForm1::changeEvent(QEvent* event)
{
    QMainWindow::changeEvent(event);
    // Restoring changes the frame, and a window manager may tell the new
    // state only after the new size.
    if (event->type() == QEvent::WindowStateChange)
        FormResize();
}

void TForm1::fitRestoredSize()
{
    // The window manager restores the window to the size it was given, which
    // it takes for the size inside the frame. Until the user resizes the
    // restored window, it is fitted again to every frame reported for it.
    constexpr Qt::WindowStates kNotRestored =
        Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen;
    const auto unfitted = [this] {
        return (windowState() & kNotRestored) || size() != restoredFit_;
    };
    if (unfitted())
        return;
    const QSize fitted = QSize(kRestoredWidth, kRestoredHeight).shrunkBy(currentFrame(*this));
    if (fitted == size())
        return;
    // From the event loop: a resize made while the window is being shown, in
    // its first resize event, would never be told to the window's layout.
    QMetaObject::invokeMethod(
        this,
        [this, fitted, unfitted] {
            if (unfitted())
                return;
            restoredFit_ = fitted;
            resize(fitted);
        },
        Qt::QueuedConnection);
}

void TForm1::applySizing(int outerWidth, int outerHeight)
{
    int width = outerWidth - kGridWidthMargin;
    int height = outerHeight - kGridHeightMargin;
    int top = kGridTop;
    if (FilterBar1 != nullptr && FilterBar1->isVisible()) {
        top += FilterBar1->barHeight();
        height -= FilterBar1->barHeight();
    }
    // A docked panel takes room from the client area; the grid then ends
    // where the room does, above the status bar.
    if (panelDocked()) {
        width = std::min(width, centralWidget()->width() - kGridLeft);
        height = std::min(height, centralWidget()->height() - top - StatusBar1->lineHeight());
    }
    StringGrid1->setGeometry(kGridLeft, top, std::max(0, width), std::max(0, height));
}

void TForm1::Edit1Change()
{
    runAction([this] { table_.SetDefaultColWidth(StrToInt(Edit1->text())); });
}

void TForm1::Button1Click()
{
    runAction([this] { edits_.setRowCount(table_.RowCount() + 1); });
}

void TForm1::Button2Click()
{
    runAction([this] {
        const int before = table_.RowCount();
        edits_.setRowCount(before - 1);
        if (table_.RowCount() == before) {
            inputRefused(QStringLiteral("Последнюю строку не удалить: у таблицы остаётся хотя бы "
                                        "одна строка. Очистить её можно клавишей Delete."));
        }
    });
}

void TForm1::runOpenDialog()
{
    if (fileDialogOpen_)
        return;
    // Accepting a file replaces the table: its edits are saved or given up first.
    if (!saveOrDiscardChanges())
        return;
    fileDialogOpen_ = true;
    OpenDialog1->exec();
    fileDialogOpen_ = false;
}

void TForm1::N2Click()
{
    runOpenDialog();
}

void TForm1::N3Click()
{
    runAction([this] { workspace_.N3Click(); });
}

void TForm1::N5Click()
{
    close();
}

void TForm1::N8Click()
{
    showHelpText(this);
}

void TForm1::N10Click()
{
    showAboutText(this);
}

void TForm1::UndoClick()
{
    // The editing of a cell in progress is a step of its own, taken back first.
    StringGrid1->closeEditorAndStore();
    runAction([this] { undoStep(this, edits_, shownFileName()); });
}

void TForm1::RedoClick()
{
    StringGrid1->closeEditorAndStore();
    runAction([this] { redoStep(this, edits_, shownFileName()); });
}

void TForm1::closeEvent(QCloseEvent* event)
{
    if (saveOrDiscardChanges())
        event->accept();
    else
        event->ignore();
}

bool TForm1::saveOrDiscardChanges()
{
    if (!edits_.modified())
        return true;
    const QString question = QStringLiteral("Сохранить изменения в «%1»?").arg(shownFileName());
    switch (askYesNoCancel(this, question)) {
    case Answer::Yes: {
        bool saved = false;
        runAction([&] { saved = workspace_.saveShown(); });
        return saved;
    }
    case Answer::No:
        return true;
    case Answer::Cancel:
        break;
    }
    return false;
}

void TForm1::inputRefused(const QString& message)
{
    StatusBar1->showMessage(message, kRefusalShownMs);
    QApplication::beep();
}

QString TForm1::shownFileName() const
{
    return QString::fromStdString(workspace_.currentFileName());
}

void TForm1::refreshState()
{
    const bool modified = edits_.modified();
    QString caption = kCaption;
    if (tableShown_)
        caption += QStringLiteral(" — ") + shownFileName() + (modified ? QStringLiteral("*") : QString());
    if (windowTitle() != caption)
        setWindowTitle(caption);

    StatusFile->setText(tableShown_ ? QDir::toNativeSeparators(QString::fromStdString(workspace_.TypesDir())
                                                                  + shownFileName())
                                    : QStringLiteral("Папка таблиц не открыта"));
    StatusSize->setText(QStringLiteral("%1 × %2 (строк × столбцов)")
                            .arg(table_.RowCount() - table_.FixedRows())
                            .arg(table_.ColCount()));
    StatusModified->setVisible(modified);
    const CellTableModel* model = StringGrid1->cellModel();
    StatusFilter->setVisible(model->filtered());
    if (model->filtered())
        StatusFilter->setText(shownRowsText(model->shownRowCount(), table_.RowCount() - table_.FixedRows()));
    StatusWindow->setText(windowText(*model));
    StatusWindow->setVisible(!StatusWindow->text().isEmpty());
    const bool waiting = promptShown() && workspace_.pickPending();
    StatusNext->setText(QStringLiteral("Следующая таблица: %1")
                            .arg(QString::fromStdString(workspace_.ChosenType())));
    StatusNext->setVisible(waiting);
    if (prompt_ != nullptr)
        prompt_->refreshQuestion();
    refreshCellPosition();
    compareCommands->tableChanged();

    const std::string undo = edits_.history().undoDescription();
    const std::string redo = edits_.history().redoDescription();
    UndoAction->setEnabled(!undo.empty());
    UndoAction->setText(undo.empty() ? QStringLiteral("Отменить")
                                     : QStringLiteral("Отменить: ") + QString::fromStdString(undo));
    RedoAction->setEnabled(!redo.empty());
    RedoAction->setText(redo.empty() ? QStringLiteral("Повторить")
                                     : QStringLiteral("Повторить: ") + QString::fromStdString(redo));
}

void TForm1::refreshCellPosition()
{
    const QPoint cell = StringGrid1->currentCell();
    StatusCell->setText(QStringLiteral("Строка %1, столбец %2").arg(cell.y()).arg(cell.x()));
}

void TForm1::TypeItemClick(int item)
{
    // The click has already moved the check mark; it stays on the shown table.
    typeItems[checkedItem_]->setChecked(true);
    runAction([this, item] { workspace_.SelectType(item); });
    refreshState();
}

void TForm1::FindAllClick()
{
    if (findAllWindow_ == nullptr) {
        findAllWindow_ = std::make_unique<FindAllWindow>(workspace_, table_);
        connect(findAllWindow_.get(), &FindAllWindow::matchChosen, this, &TForm1::goToMatch);
    }
    findAllWindow_->showWindow(this);
}

void TForm1::FreezeClick()
{
    const int col = StringGrid1->currentCell().x();
    if (StringGrid1->cellModel()->columnsWindowed()) {
        inputRefused(QStringLiteral("В таблице слишком много столбцов, чтобы закреплять их"));
        return;
    }
    if (col == 0) {
        inputRefused(QStringLiteral("Левее текущего столбца нет столбцов, которые можно закрепить"));
        return;
    }
    StringGrid1->freezeColumns(col);
    UnfreezeAction->setEnabled(true);
}

void TForm1::UnfreezeClick()
{
    StringGrid1->freezeColumns(0);
    UnfreezeAction->setEnabled(false);
    ViewMenu->addSeparator();
    ViewMenu->addAction((new RowNumbers(*StringGrid1))->toggleAction());
}

void TForm1::goToMatch(int item, int row, int col)
{
    pendingMatch_.reset();
    if (findType(workspace_.CurrentType()) == item) {
        showMatchCell(col, row);
        return;
    }
    // Without unsaved edits there is nothing to ask: the table is shown at
    // once. Otherwise the normal switch, through the prompt. Either way
    // tableLoaded goes to the cell.
    pendingMatch_ = CellTarget{item, row, col};
    runAction([this, item] {
        if (!edits_.modified() && !promptShown())
            workspace_.switchTo(item);
        else
            workspace_.SelectType(item);
    });
    refreshState();
}

void TForm1::showMatchCell(int col, int row)
{
    StringGrid1->revealCell(col, row);
    StringGrid1->setFocus();
    raise();
    activateWindow();
}

void TForm1::showPrompt()
{
    if (prompt_ != nullptr)
        prompt_->showPrompt();
    refreshState();
}

void TForm1::hidePrompt()
{
    if (prompt_ != nullptr)
        prompt_->hidePrompt();
    refreshState();
}

bool TForm1::promptShown() const
{
    return prompt_ != nullptr && prompt_->promptShown();
}

std::string TForm1::typeItemCaption(int item) const
{
    return typeItems[item]->text().toStdString();
}

void TForm1::checkTypeItem(int item)
{
    checkedItem_ = item;
    typeItems[item]->setChecked(true);
}

bool TForm1::backupFlag() const
{
    return prompt_ == nullptr || prompt_->backupFlag();
}

void TForm1::tableLoaded(bool reload)
{
    tableShown_ = true;
    edits_.loaded();
    compareCommands->tableLoaded();
    checkCommands->tableLoaded();
    diskWatch->tableLoaded();
    // The table just saved, read back: the user goes on where they were,
    // in the rows the filter showed.
    if (reload) {
        // Filtering again resets the view, which remembers the place as it
        // is then: the place is put back first (in table rows and scroll
        // values), remembered by that reset, and put back again in the
        // filtered rows.
        StringGrid1->restorePlace();
        FilterBar1->reapplyDropped();
        StringGrid1->restorePlace();
    }
    // The names have changed since the load told the grid.
    refreshState();
    // Any load but that of a match's table forgets the match.
    if (const auto target = std::exchange(pendingMatch_, std::nullopt);
        target && findType(workspace_.CurrentType()) == target->item)
        showMatchCell(target->col, target->row);
}

void TForm1::tableSaved()
{
    edits_.saved();
    // The saved table is the new unchanged one: every mark goes.
    StringGrid1->viewport()->update();
    compareCommands->tableSaved();
    diskWatch->tableSaved();
}

bool TForm1::runLong(const std::string& what, std::function<void()> work, bool stoppable)
{
    // Work that cannot be stopped reads the table (a save): no open cell
    // editor may store into it meanwhile, as a filter's timer would make it.
    if (!stoppable)
        StringGrid1->closeEditorAndStore();
    return runAside(this, QString::fromStdString(what), std::move(work),
                    stoppable ? Stop::Allowed : Stop::Never);
}

bool TForm1::confirmOverwrite(const std::string& fileName)
{
    const QString text = QStringLiteral("Файл «%1» изменён другой программой после загрузки. "
                                        "Перезаписать его?")
                             .arg(QString::fromStdString(fileName));
    return askYesNo(QApplication::activeWindow(), text);
}

vt::RecoveryChoice TForm1::chooseRecoveredTable(const vt::RecoveryQuestion& question)
{
    return askRecoveredTable(QApplication::activeWindow(), question);
}

void TForm1::tellRecoveredTextKept(const vt::RecoveredTextKept& kept)
{
    tellRecoveredTextKeptApart(QApplication::activeWindow(), kept);
}

}  // namespace vt::ui
