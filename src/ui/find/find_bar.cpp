/*
 * Builds a find and replace bar over a grid's cells and turns its fields and check boxes into
 * calls to the grid search functions. Buttons, menu actions and Enter lead to the same few
 * methods, which read the query afresh, run the search under a progress box, and end in report(),
 * which emits one of two signals. Typing or toggling an option goes to checkPattern() instead,
 * which updates the error lines and refits the bar. Placement rests on one remembered offset,
 * drop_: uncoverCurrentCell() picks it after a match, and later resizes reuse it. The bar's own
 * hidden state matters throughout, since searches also run while it is closed.
 */
#include "ui/find/find_bar.h"

#include <algorithm>

#include <QAction>
#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>
#include <QToolButton>

#include "ui/common/failure.h"
#include "ui/common/long_work.h"
#include "ui/common/named_action.h"
#include "ui/find/pattern_check.h"
#include "ui/grid/string_grid.h"

namespace vt::ui {

namespace {

// The gap between the bar and the grid's vertical scroll bar.
constexpr int kRightGap = 4;
constexpr int kFieldWidth = 180;

// Sets no focus policy, because a QToolButton by default takes the focus by Tab and not by a
// click, which is what the check boxes and push buttons here have to be told.
QToolButton* toolButton(const char* name, const QString& tip, QWidget* parent)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(QLatin1String(name));
    button->setToolTip(tip);
    button->setAutoRaise(true);
    return button;
}

}  // namespace

// The grid must already sit in its parent widget: the bar becomes its sibling, and cellArea() maps
// the viewport's corner into that common parent.
FindBar::FindBar(StringGrid* grid) : QFrame(grid->parentWidget()), grid_(grid), cells_(grid->viewport())
{
    setObjectName(QStringLiteral("FindBar"));
    setFrameShape(QFrame::NoFrame);
    // A child widget does not paint its own background by default, so without this the cells would
    // show through between the controls.
    setAutoFillBackground(true);

    query_ = new QLineEdit(this);
    query_->setObjectName(QStringLiteral("FindQuery"));
    query_->setPlaceholderText(QStringLiteral("Найти"));
    query_->setClearButtonEnabled(true);
    query_->setMinimumWidth(kFieldWidth);
    replacement_ = new QLineEdit(this);
    replacement_->setObjectName(QStringLiteral("FindReplacement"));
    replacement_->setPlaceholderText(QStringLiteral("Заменить на"));
    replacement_->setClearButtonEnabled(true);
    replacement_->setMinimumWidth(kFieldWidth);

    // Clicks on the options and buttons leave the focus in the text field,
    // where Enter goes on searching.
    matchCase_ = new QCheckBox(QStringLiteral("Учитывать регистр"), this);
    matchCase_->setObjectName(QStringLiteral("FindMatchCase"));
    matchCase_->setFocusPolicy(Qt::TabFocus);
    wholeCell_ = new QCheckBox(QStringLiteral("Ячейка целиком"), this);
    wholeCell_->setObjectName(QStringLiteral("FindWholeCell"));
    wholeCell_->setFocusPolicy(Qt::TabFocus);
    regex_ = new QCheckBox(QStringLiteral("Регулярное выражение"), this);
    regex_->setObjectName(QStringLiteral("FindRegex"));
    regex_->setFocusPolicy(Qt::TabFocus);
    regex_->setToolTip(QStringLiteral("Каждая ячейка проверяется отдельно: ^ и $ — её начало и конец. "
                                      "В замене $1…$9 — группы, $0 — всё совпадение, $$ — знак «$»."));
    queryError_ = new FieldError("FindQueryError", this);
    replacementError_ = new FieldError("FindReplacementError", this);

    previous_ = toolButton("FindPrevious", QStringLiteral("Предыдущее совпадение (Shift+Enter, Shift+F3)"),
                           this);
    previous_->setArrowType(Qt::UpArrow);
    next_ = toolButton("FindNext", QStringLiteral("Следующее совпадение (Enter, F3)"), this);
    next_->setArrowType(Qt::DownArrow);
    close_ = toolButton("FindClose", QStringLiteral("Закрыть (Escape)"), this);
    close_->setIcon(style()->standardIcon(QStyle::SP_TitleBarCloseButton));

    replaceOne_ = new QPushButton(QStringLiteral("Заменить"), this);
    replaceOne_->setObjectName(QStringLiteral("ReplaceOne"));
    replaceOne_->setFocusPolicy(Qt::TabFocus);
    replaceAll_ = new QPushButton(QStringLiteral("Заменить все"), this);
    replaceAll_->setObjectName(QStringLiteral("ReplaceAll"));
    replaceAll_->setFocusPolicy(Qt::TabFocus);

    auto* layout = new QGridLayout(this);
    layout->setContentsMargins(4, 3, 2, 3);
    layout->setHorizontalSpacing(6);
    layout->setVerticalSpacing(3);
    // Each error line lies under its field, across the bar.
    layout->addWidget(query_, 0, 0);
    layout->addWidget(matchCase_, 0, 1);
    layout->addWidget(wholeCell_, 0, 2);
    layout->addWidget(regex_, 0, 3);
    layout->addWidget(previous_, 0, 4);
    layout->addWidget(next_, 0, 5);
    layout->addWidget(close_, 0, 6);
    layout->addWidget(queryError_, 1, 0, 1, 7);
    layout->addWidget(replacement_, 2, 0);
    auto* replaceButtons = new QHBoxLayout;
    replaceButtons->setSpacing(6);
    replaceButtons->addWidget(replaceOne_);
    replaceButtons->addWidget(replaceAll_);
    replaceButtons->addStretch();
    layout->addLayout(replaceButtons, 2, 1, 1, 3);
    layout->addWidget(replacementError_, 3, 0, 1, 7);

    // Each call continues the chain from the widget the previous one ended on, so the order of the
    // calls matters. Tab goes from one text field straight to the other, past the options, and
    // reaches the close button last although it stands in the first row.
    setTabOrder(query_, replacement_);
    setTabOrder(replacement_, matchCase_);
    setTabOrder(matchCase_, wholeCell_);
    setTabOrder(wholeCell_, regex_);
    setTabOrder(regex_, previous_);
    setTabOrder(previous_, next_);
    setTabOrder(next_, replaceOne_);
    setTabOrder(replaceOne_, replaceAll_);
    setTabOrder(replaceAll_, close_);

    connect(previous_, &QToolButton::clicked, this, &FindBar::findPrevious);
    connect(next_, &QToolButton::clicked, this, &FindBar::findNext);
    connect(close_, &QToolButton::clicked, this, &FindBar::closeBar);
    connect(replaceOne_, &QPushButton::clicked, this, &FindBar::replaceOne);
    connect(replaceAll_, &QPushButton::clicked, this, &FindBar::replaceAll);
    connect(query_, &QLineEdit::textChanged, this, &FindBar::checkPattern);
    connect(replacement_, &QLineEdit::textChanged, this, &FindBar::checkPattern);
    for (QCheckBox* option : {matchCase_, wholeCell_, regex_})
        connect(option, &QCheckBox::toggled, this, &FindBar::checkPattern);
    query_->installEventFilter(this);
    replacement_->installEventFilter(this);
    // The bar follows the cell area as the window, the scroll bars or the
    // header row change it.
    cells_->installEventFilter(this);

    findAction_ = namedAction("FindAction", QStringLiteral("Найти…"), Qt::CTRL | Qt::Key_F, this);
    replaceAction_ = namedAction("ReplaceAction", QStringLiteral("Заменить…"), Qt::CTRL | Qt::Key_H, this);
    findNextAction_ = namedAction("FindNextAction", QStringLiteral("Найти далее"), Qt::Key_F3, this);
    findPreviousAction_ =
        namedAction("FindPreviousAction", QStringLiteral("Найти ранее"), Qt::SHIFT | Qt::Key_F3, this);
    connect(findAction_, &QAction::triggered, this, &FindBar::openFind);
    connect(replaceAction_, &QAction::triggered, this, &FindBar::openReplace);
    connect(findNextAction_, &QAction::triggered, this, &FindBar::findNext);
    connect(findPreviousAction_, &QAction::triggered, this, &FindBar::findPrevious);

    // An explicit hide keeps the bar closed when the parent window is shown; only open() brings it
    // up.
    hide();
}

QList<QAction*> FindBar::menuActions() const
{
    return {findAction_, replaceAction_, findNextAction_, findPreviousAction_};
}

void FindBar::openFind()
{
    open(false);
}

void FindBar::openReplace()
{
    open(true);
}

// Also serves a bar that is already open, to add or remove the replacement row. The row's
// visibility is set before checkPattern(), which reads it to decide whether the replacement
// counts. The bar is shown before uncoverCurrentCell(), which gives it its place, since
// checkPattern() places only a bar that is not hidden.
void FindBar::open(bool withReplace)
{
    // The cell being typed into ends its edit, as when any control takes the focus.
    grid_->closeEditorAndStore();
    for (QWidget* part : {static_cast<QWidget*>(replacement_), static_cast<QWidget*>(replaceOne_),
                          static_cast<QWidget*>(replaceAll_)})
        part->setVisible(withReplace);
    checkPattern();
    show();
    grid_->setCurrentCellMarked(true);
    uncoverCurrentCell();
    query_->setFocus(Qt::ShortcutFocusReason);
    query_->selectAll();
}

void FindBar::closeBar()
{
    // The focus moves first: hiding a widget that holds it would make Qt pass it on to whichever
    // widget is next in the tab order.
    grid_->setFocus(Qt::OtherFocusReason);
    hide();
    grid_->setCurrentCellMarked(false);
}

void FindBar::findNext()
{
    find(vt::FindDirection::Next);
}

void FindBar::findPrevious()
{
    find(vt::FindDirection::Previous);
}

// Shared by both directions. When it has to open the bar for an empty query, a replacement row
// already on screen stays there.
void FindBar::find(vt::FindDirection direction)
{
    // F3 before anything was asked for opens the bar to ask.
    if (query_->text().isEmpty())
        open(!isHidden() && !replacement_->isHidden());
    SearchOutcome outcome;
    // The outcome is declared outside because the progress box lives only inside the lambda: it is
    // gone before the bar moves or a message is sent. The callback hands the result of step() back
    // to the search.
    runAction([&] {
        StepProgress progress(window(), searchingWhat(), Stop::Allowed);
        outcome = findInGrid(*grid_, query(), direction, [&progress] { return progress.step(); });
    });
    // F3 also works with the bar closed; then nothing covers the cell, and the next open() works
    // out the place anew.
    if (outcome.found && !isHidden())
        uncoverCurrentCell();
    report(outcome);
}

void FindBar::replaceOne()
{
    SearchOutcome outcome;
    runAction([&] {
        // Only the search for the next match can be stopped: the replacement
        // in the current cell is made before it.
        StepProgress progress(window(), searchingWhat(), Stop::Allowed);
        outcome = replaceInGrid(*grid_, query(), replacement_->text(), [&progress] { return progress.step(); });
    });
    if (outcome.found)
        uncoverCurrentCell();
    report(outcome);
}

void FindBar::replaceAll()
{
    SearchOutcome outcome;
    runAction([&] {
        // Stopping half way would leave part of the cells replaced: no stop.
        StepProgress progress(window(), QStringLiteral("Замена всех в таблице «%1»").arg(tableName()));
        outcome = replaceAllInGrid(*grid_, query(), replacement_->text(), [&progress] { progress.step(); });
    });
    report(outcome);
}

QString FindBar::tableName() const
{
    // Calling an empty std::function throws, so until setTableName() has been called the name is
    // simply empty.
    return tableName_ ? tableName_() : QString();
}

QString FindBar::searchingWhat() const
{
    // Both values go into a single arg() call, which fills the places in one pass. With chained
    // calls a query of "%2" would itself be replaced by the table name; here it appears as typed.
    return QStringLiteral("Поиск «%1» в таблице «%2»").arg(query_->text(), tableName());
}

void FindBar::report(const SearchOutcome& outcome)
{
    if (outcome.refused)
        emit refused(outcome.message);
    else
        emit message(outcome.message);
}

SearchQuery FindBar::query() const
{
    // The three flags are matched to the fields of SearchOptions by position. All are bool, so a
    // swapped pair would still compile.
    return {query_->text(),
            vt::SearchOptions{matchCase_->isChecked(), wholeCell_->isChecked(), regex_->isChecked()}};
}

// Runs on each change of text or option. A null replacement stands for a row that is not shown.
// isHidden() is asked, not isVisible(), because open() calls this while the bar itself is still
// hidden, when isVisible() would be false for both kinds of opening.
void FindBar::checkPattern()
{
    const QString replacement = replacement_->text();
    // The full name is needed: inside the class, the member of the same name hides the free
    // function.
    const PatternCheck check =
        vt::ui::checkPattern(query_->text(), replacement_->isHidden() ? nullptr : &replacement, query().options);
    queryError_->say(check.query);
    replacementError_->say(check.replacement);
    // An error line that appears or goes changes the height the bar needs, so it is laid out again
    // at the offset it already has.
    if (!isHidden())
        place(drop_);
}

void FindBar::paintEvent(QPaintEvent* event)
{
    QFrame::paintEvent(event);
    // A plain dark line sets the bar off from the cells it lies over.
    QPainter painter(this);
    painter.setPen(palette().color(QPalette::Dark));
    // drawRect() with a thin pen covers one pixel more than the given width and height. For a bar
    // of 300 by 40 the rectangle is 299 by 39, and the line falls on pixels 0 to 299 and 0 to 39,
    // just inside the edge.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

void FindBar::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        event->accept();
        closeBar();
        return;
    }
    QFrame::keyPressEvent(event);
}

// Watches three objects: the viewport, for changes of geometry, and the two text fields, for
// Enter. In the replacement field Enter replaces whether or not Shift is held.
bool FindBar::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == cells_) {
        if ((event->type() == QEvent::Resize || event->type() == QEvent::Move) && !isHidden())
            place(drop_);
        // The viewport's events are only observed; returning true would keep them from the grid.
        return false;
    }
    if (event->type() != QEvent::KeyPress)
        return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter)
        return false;
    if (watched == replacement_)
        replaceOne();
    else if (key->modifiers() & Qt::ShiftModifier)
        findPrevious();
    else
        findNext();
    // Enter is used up here, so neither the field nor the widgets above it see it.
    return true;
}

QRect FindBar::cellArea() const
{
    return {cells_->mapTo(parentWidget(), QPoint(0, 0)), cells_->size()};
}

// Fits the bar to the cell area. With an area 800 wide starting at 0 and a hint of 500, the left
// edge is 799 + 1 - 4 - 500 = 296, so the bar ends at pixel 795 and four stay free. In an area 300
// wide it shrinks to 296 and starts at 0.
void FindBar::place(int drop)
{
    // Remembered so that a resize or a new error line keeps the bar below the cell it had stepped
    // down from.
    drop_ = drop;
    // Controls may just have been shown or hidden; the layout has to take that in before
    // sizeHint() is asked.
    layout()->activate();
    const QRect area = cellArea();
    const QSize hint = sizeHint();
    const int width = std::max(0, std::min(hint.width(), area.width() - kRightGap));
    // An error line wraps at the bar's width and takes the height it needs.
    const int height = hasHeightForWidth() ? std::max(hint.height(), heightForWidth(width)) : hint.height();
    setGeometry(area.right() + 1 - kRightGap - width, area.top() + drop, width, height);
    raise();
}

bool FindBar::coversCurrentCell() const
{
    // The rectangle is in viewport coordinates and is empty when there is no current cell. It is
    // moved into the parent's coordinates, those of geometry(), and cut to the cell area, so a
    // part scrolled out of view does not count as covered.
    const QRect cell = grid_->visualRect(grid_->currentIndex());
    if (cell.isEmpty())
        return false;
    const QRect area = cellArea();
    return geometry().intersects(cell.translated(area.topLeft()) & area);
}

void FindBar::uncoverCurrentCell()
{
    // Starts from the top again, so an earlier step down does not outlast the match it was made
    // for.
    place(0);
    if (!coversCurrentCell())
        return;
    // Scroll the rows down until the cell comes out below the bar, as long as
    // it stays wholly in view.
    QScrollBar* rows = grid_->verticalScrollBar();
    const int start = rows->value();
    auto cellBottom = [this] { return grid_->visualRect(grid_->currentIndex()).bottom(); };
    // Lowering the scroll value moves the rows down. The loop ends when the cell is clear of the
    // bar or the first row is reached, so the cell may still be covered afterwards, or pushed past
    // the lower edge; the next test tells these cases apart.
    while (coversCurrentCell() && rows->value() > rows->minimum())
        rows->setValue(rows->value() - rows->singleStep());
    if (!coversCurrentCell() && cellBottom() < cells_->height())
        return;
    // A cell in the first rows cannot come out below the bar: the bar steps
    // down below the cell instead.
    rows->setValue(start);
    // The scroll position is restored first because cellBottom() measures anew at each call. For a
    // cell whose last pixel row is 19 the drop is 22, which leaves rows 20 and 21 free between
    // cell and bar.
    place(cellBottom() + 3);
}

}  // namespace vt::ui
