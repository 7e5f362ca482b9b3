#include "ui/windows/Unit1.h"

#include <algorithm>

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QResizeEvent>

#include "ui/check/check_commands.h"
#include "ui/check/findings_panel.h"
#include "ui/common/failure.h"
#include "ui/common/message_box.h"
#include "ui/common/restored_size.h"
#include "ui/common/window_frame.h"
#include "ui/compare/compare_commands.h"
#include "ui/compare/differences_panel.h"
#include "ui/filter/filter_bar.h"
#include "ui/find/find_all_window.h"
#include "ui/grid/cell_table_model.h"
#include "ui/grid/grid_commands.h"
#include "ui/grid/string_grid.h"
#include "ui/windows/disk_watch.h"
#include "ui/windows/grid_room.h"
#include "ui/windows/history_steps.h"
#include "ui/windows/main_menus.h"
#include "ui/windows/main_status.h"
#include "ui/windows/open_dialog.h"
#include "ui/windows/save_prompt.h"
#include "ui/windows/status_strip.h"
#include "ui/windows/str_to_int.h"

namespace vt::ui {

namespace {

const QString kCaption = QStringLiteral("Редактор типов в Vantor");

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
    createStatusBar();
    createMainMenus(*this);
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

void TForm1::createStatusBar()
{
    createMainStatusBar(*this);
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

bool TForm1::panelDocked() const
{
    for (const QDockWidget* panel : {static_cast<const QDockWidget*>(compareCommands ? compareCommands->panel() : nullptr),
                                     static_cast<const QDockWidget*>(checkCommands ? checkCommands->panel() : nullptr)})
        if (panel != nullptr && panel->isVisible() && !panel->isFloating())
            return true;
    return false;
}

void TForm1::placeStatusBar()
{
    // At the bottom of the client area: below the grid where there is room,
    // over its last pixels where a tall window frame leaves less.
    const QWidget* client = centralWidget();
    const int height = StatusBar1->lineHeight();
    StatusBar1->setGeometry(0, client->height() - height, client->width(), height);
}

void TForm1::FormCreate()
{
    // The frame is not known before the window is shown: until then the
    // restored size is taken for the size inside it (RestoredSize).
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
    restoredSize_.fit();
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

void TForm1::applySizing(int outerWidth, int outerHeight)
{
    GridNeighbours neighbours;
    if (FilterBar1 != nullptr && FilterBar1->isVisible())
        neighbours.filterBarHeight = FilterBar1->barHeight();
    neighbours.panelDocked = panelDocked();
    neighbours.client = centralWidget()->size();
    neighbours.statusHeight = StatusBar1->lineHeight();
    StringGrid1->setGeometry(gridGeometry(QSize(outerWidth, outerHeight), neighbours));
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

void TForm1::showStatusMessage(const QString& text)
{
    StatusBar1->showMessage(text, kRefusalShownMs);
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

    refreshMainStatusBar(*this);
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

}  // namespace vt::ui
