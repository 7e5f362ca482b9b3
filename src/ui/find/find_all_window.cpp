/*
 * Runs a search over all tables from a window of its own and lists what it finds. find checks the
 * query, builds the request and starts a job; the job reports through showProgress and ends in
 * searchEnded, which fills the list, the summary and the failures. job_ is set only while a search
 * is under way: searchEnded and dropJob both empty it, and stop and hideEvent go by it. A query
 * that is refused ends in showMessage instead, which clears the old results.
 */
#include "ui/find/find_all_window.h"

#include <algorithm>
#include <utility>

#include <QCheckBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QHideEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QScreen>
#include <QScrollBar>
#include <QTextDocument>
#include <QPushButton>
#include <QStackedWidget>
#include <QTreeView>
#include <QVBoxLayout>

#include "ui/grid/cp1251.h"
#include "ui/find/find_all_request.h"
#include "ui/find/find_all_results_model.h"
#include "ui/find/find_all_summary.h"
#include "ui/find/pattern_check.h"
#include "workspace/workspace.h"

namespace vt::ui {

namespace {

// The progress bar counts in thousandths: byte counts do not fit its int.
constexpr int kProgressSteps = 1000;

}  // namespace

FindAllWindow::FindAllWindow(const vt::Workspace& workspace, const vt::CellTable& table,
                             FolderSearchFunction search)
    // A window of its own rather than a dialog that the window manager keeps
    // above the main window: the main window comes to the front with a
    // chosen match.
    : QDialog(nullptr, Qt::Window), workspace_(workspace), table_(table), search_(std::move(search)),
      model_(new FindAllResultsModel(this)), matcher_({}, {})
{
    setObjectName(QStringLiteral("FindAllWindow"));
    setWindowTitle(QStringLiteral("Найти во всех таблицах"));
    setModal(false);
    // Closing the main window still ends the program while this one is open.
    setAttribute(Qt::WA_QuitOnClose, false);
    setSizeGripEnabled(true);
    createControls();
    resize(720, 480);
}

FindAllWindow::~FindAllWindow() = default;  // the job, a child, stops and waits for its thread

// The controls are created in the order they are read, since Qt's default Tab order follows
// creation.
void FindAllWindow::createControls()
{
    auto* queryLabel = new QLabel(QStringLiteral("&Найти:"), this);
    queryEdit = new QLineEdit(this);
    queryEdit->setObjectName(QStringLiteral("queryEdit"));
    queryEdit->setClearButtonEnabled(true);
    // The label takes no focus itself; the buddy is where its Alt shortcut leads.
    queryLabel->setBuddy(queryEdit);
    findButton = new QPushButton(QStringLiteral("Найти"), this);
    findButton->setObjectName(QStringLiteral("findButton"));
    // Enter belongs to the field and to the list, never to a default button.
    findButton->setAutoDefault(false);

    matchCaseBox = new QCheckBox(QStringLiteral("Учитывать &регистр"), this);
    matchCaseBox->setObjectName(QStringLiteral("matchCaseBox"));
    wholeCellBox = new QCheckBox(QStringLiteral("&Ячейка целиком"), this);
    wholeCellBox->setObjectName(QStringLiteral("wholeCellBox"));
    regexBox = new QCheckBox(QStringLiteral("Регулярное &выражение"), this);
    regexBox->setObjectName(QStringLiteral("regexBox"));
    regexBox->setToolTip(QStringLiteral("Каждая ячейка проверяется отдельно: ^ и $ — её начало и конец."));
    queryError = new FieldError("queryError", this);

    resultsView = new QTreeView(this);
    resultsView->setObjectName(QStringLiteral("resultsView"));
    resultsView->setModel(model_);
    resultsView->setRootIsDecorated(false);
    resultsView->setItemsExpandable(false);
    // Lets the view measure one line instead of all of them, which counts with thousands of
    // matches.
    resultsView->setUniformRowHeights(true);
    resultsView->setAllColumnsShowFocus(true);
    resultsView->setAlternatingRowColors(true);
    resultsView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    resultsView->setSelectionBehavior(QAbstractItemView::SelectRows);
    resultsView->setSelectionMode(QAbstractItemView::SingleSelection);
    resultsView->setTextElideMode(Qt::ElideRight);
    QHeaderView* header = resultsView->header();
    // The cell's text is the last column and takes the width the other three leave.
    header->setStretchLastSection(true);
    header->setSectionsMovable(false);
    header->resizeSection(FindAllResultsModel::TableColumn, 140);
    header->resizeSection(FindAllResultsModel::RowColumn, 70);
    header->resizeSection(FindAllResultsModel::ColColumn, 70);

    summaryLabel = new QLabel(this);
    summaryLabel->setObjectName(QStringLiteral("summaryLabel"));
    summaryLabel->setWordWrap(true);
    summaryLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    progressBar = new QProgressBar(this);
    progressBar->setObjectName(QStringLiteral("progressBar"));
    progressBar->setRange(0, kProgressSteps);
    stopButton = new QPushButton(QStringLiteral("&Остановить"), this);
    stopButton->setObjectName(QStringLiteral("stopButton"));
    stopButton->setAutoDefault(false);

    // The progress takes the summary's place while a search runs, so the
    // window does not jump when it starts and ends.
    auto* progressRow = new QWidget(this);
    auto* progressLayout = new QHBoxLayout(progressRow);
    progressLayout->setContentsMargins(0, 0, 0, 0);
    progressLayout->addWidget(progressBar, 1);
    progressLayout->addWidget(stopButton);
    // The order of the pages matters: setSearching picks the summary as 0 and the progress as 1.
    statusArea = new QStackedWidget(this);
    statusArea->addWidget(summaryLabel);
    statusArea->addWidget(progressRow);
    // With a fixed height here, extra height of the window goes to the results.
    statusArea->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);

    failuresText = new QPlainTextEdit(this);
    failuresText->setObjectName(QStringLiteral("failuresText"));
    failuresText->setReadOnly(true);
    failuresText->hide();

    auto* queryRow = new QHBoxLayout;
    queryRow->addWidget(queryLabel);
    queryRow->addWidget(queryEdit, 1);
    queryRow->addWidget(findButton);
    auto* optionsRow = new QHBoxLayout;
    optionsRow->addWidget(matchCaseBox);
    optionsRow->addSpacing(16);
    optionsRow->addWidget(wholeCellBox);
    optionsRow->addSpacing(16);
    optionsRow->addWidget(regexBox);
    optionsRow->addStretch(1);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(queryRow);
    layout->addWidget(queryError);
    layout->addLayout(optionsRow);
    layout->addWidget(resultsView, 1);
    layout->addWidget(statusArea);
    layout->addWidget(failuresText);

    // The options rerun the check as well, because the same text can be faulty as an expression
    // and fine as plain text.
    connect(queryEdit, &QLineEdit::textChanged, this, &FindAllWindow::checkPattern);
    for (QCheckBox* option : {matchCaseBox, wholeCellBox, regexBox})
        connect(option, &QCheckBox::toggled, this, &FindAllWindow::checkPattern);
    connect(queryEdit, &QLineEdit::returnPressed, this, &FindAllWindow::find);
    connect(findButton, &QPushButton::clicked, this, &FindAllWindow::find);
    connect(stopButton, &QPushButton::clicked, this, &FindAllWindow::stop);
    queryEdit->installEventFilter(this);
    // Enter, or a double-click (a single click where the platform wants it).
    connect(resultsView, &QTreeView::activated, this, [this](const QModelIndex& index) {
        if (!index.isValid())
            return;
        const FolderMatch& found = model_->match(index.row());
        emit matchChosen(found.table, found.row, found.col);
    });
}

void FindAllWindow::showWindow(const QWidget* over)
{
    // Only the first showing places the window; later ones leave it where the user has moved it.
    if (!placed_ && over != nullptr) {
        placed_ = true;
        QRect frame(QPoint(), size());
        frame.moveCenter(over->frameGeometry().center());
        const QRect screen = over->screen()->availableGeometry();
        // Keeps the window on the screen: with a screen from 0 to 1919 and a width of 720, the
        // left edge stays within 0 to 1199. std::max keeps the upper bound from falling below the
        // lower one, which std::clamp forbids; a window larger than the screen then starts at its
        // top left corner.
        move(std::clamp(frame.left(), screen.left(), std::max(screen.left(), screen.right() - frame.width())),
             std::clamp(frame.top(), screen.top(), std::max(screen.top(), screen.bottom() - frame.height())));
    }
    // show does nothing for a window that is already open, so it is also raised and activated.
    show();
    raise();
    activateWindow();
    queryEdit->setFocus(Qt::ActiveWindowFocusReason);
    queryEdit->selectAll();
}

void FindAllWindow::find()
{
    // The running search is dropped before any check, so even a refused query ends it and its
    // results cannot replace the message.
    dropJob();
    if (workspace_.TypesDir().empty()) {
        showMessage(QStringLiteral("Папка таблиц ещё не открыта, поэтому искать негде. Откройте TShips.txt "
                                   "командой «Файл» → «Открыть»."));
        return;
    }
    const QString query = queryEdit->text();
    // Tables are searched as Windows-1251 bytes; no value here means that some character of the
    // query has no such byte.
    const std::optional<std::string> bytes = encodeCp1251(query);
    if (query.isEmpty()) {
        showMessage(QStringLiteral("Введите текст, который нужно найти."));
        return;
    }
    if (!bytes) {
        showMessage(QStringLiteral("Символа «%1» нет в кодировке Windows-1251, поэтому в таблицах его быть не "
                                   "может.")
                        .arg(firstCharOutsideCp1251(query)));
        return;
    }

    try {
        // A faulty expression throws before the assignment, so matcher_ then keeps its former
        // value.
        matcher_ = CellMatcher(*bytes, options());
    } catch (const RegexError& error) {
        showMessage(QString::fromStdString(error.what()));
        return;
    }
    FindAllRequest request = makeFindAllRequest(workspace_, table_, matcher_);
    // Kept aside until searchEnded merges them with the failures met while reading.
    requestFailures_ = std::move(request.failures);
    job_ = new FolderSearchJob(std::move(request.search), search_, this);
    connect(job_, &FolderSearchJob::progressed, this, &FindAllWindow::showProgress);
    connect(job_, &FolderSearchJob::finished, this, &FindAllWindow::searchEnded);
    model_->clear();
    failuresText->hide();
    progressBar->setValue(0);
    setSearching(true);
    // Started last, with the signals connected and the display reset, so that even a search that
    // ends at once finds the window ready.
    job_->start();
}

SearchOptions FindAllWindow::options() const
{
    // The values go by position: case, whole cell, expression.
    return {matchCaseBox->isChecked(), wholeCellBox->isChecked(), regexBox->isChecked()};
}

void FindAllWindow::checkPattern()
{
    // The qualified name is needed: plain checkPattern would find this member and hide the free
    // function.
    queryError->say(vt::ui::checkPattern(queryEdit->text(), nullptr, options()).query);
}

void FindAllWindow::stop()
{
    // job_ is kept, unlike in dropJob, so the end of the job still reaches searchEnded and the
    // matches found so far are shown.
    if (job_ != nullptr)
        job_->stop();
}

void FindAllWindow::showProgress(quint64 done, quint64 total)
{
    // Multiplying first keeps the fraction: 250 of 2000 bytes give 125, while 250 / 2000 would be
    // 0. With nothing to read the bar is full, which also avoids dividing by zero.
    progressBar->setValue(total == 0 ? kProgressSteps : static_cast<int>(done * kProgressSteps / total));
}

void FindAllWindow::searchEnded()
{
    // job_ is emptied first, so the window already counts as idle. The job is in the middle of
    // sending its signal, hence deleteLater: the object lives on until the event loop runs again
    // and can still be read below.
    FolderSearchJob* job = std::exchange(job_, nullptr);
    job->deleteLater();
    FolderSearchResult result = job->takeResult();
    const std::vector<TableFailure> failures = mergeFailures(std::move(requestFailures_), result.failures);
    const QString problems = failureLines(failures);
    // A search that broke off has nothing to count.
    summaryLabel->setText(job->error().empty() ? findAllSummary(result, failures.size())
                                               : QString::fromStdString(job->error()));
    // Moved only now, since findAllSummary above still counts the tables in these matches.
    // matcher_ still belongs to this search, because find changes it only after dropping the job.
    model_->setMatches(std::move(result.matches), matcher_);
    failuresText->setPlainText(problems);
    failuresText->setVisible(!problems.isEmpty());
    // Comes after the text is set, as the height is measured from it.
    fitFailures();
    setSearching(false);
    // With a current line, Enter works as soon as the list gets the focus.
    if (model_->rowCount() > 0)
        resultsView->setCurrentIndex(model_->index(0, 0));
}

void FindAllWindow::setSearching(bool searching)
{
    statusArea->setCurrentIndex(searching ? 1 : 0);
}

void FindAllWindow::showMessage(const QString& text)
{
    // The old matches go, so that a message does not stand under results it has nothing to do
    // with.
    model_->clear();
    failuresText->hide();
    summaryLabel->setText(text);
    setSearching(false);
}

bool FindAllWindow::dropJob()
{
    if (job_ == nullptr)
        return false;
    // The pointer is emptied before abandon runs, so nothing called from there finds a job. The
    // result tells hideEvent whether a search was cut short.
    std::exchange(job_, nullptr)->abandon();
    return true;
}

bool FindAllWindow::eventFilter(QObject* watched, QEvent* event)
{
    // Down in the query field goes on to the results.
    if (watched == queryEdit && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Down && model_->rowCount() > 0) {
        // With an empty list this is not reached, and the key stays with the field.
        resultsView->setFocus(Qt::TabFocusReason);
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void FindAllWindow::fitFailures()
{
    // As high as its text, wrapped at the width of the list above it, up to
    // a few lines; more scroll.
    constexpr int kMostLines = 4;
    const QFontMetrics metrics(failuresText->font());
    const int margins = 2 * (failuresText->frameWidth() + static_cast<int>(failuresText->document()->documentMargin()));
    // The list's width is used because the failures box may still be hidden and not laid out. Room
    // for the scroll bar is taken off even when none shows, so the text does not wrap differently
    // once it appears. The width is at least 1, also for a very narrow window.
    const int width = std::max(1, resultsView->width() - margins - failuresText->verticalScrollBar()->sizeHint().width());
    // The rectangle is 1048576 pixels high, ample room, so the wrapped text alone sets the height.
    // With lines of 16 pixels, two lines give 32 and ten lines give 160, which is held to 64 below
    // before the margins are added.
    const int textHeight =
        metrics.boundingRect(QRect(0, 0, width, 1 << 20), Qt::TextWordWrap, failuresText->toPlainText()).height();
    // The box scrolls unless a pixel is left below the last line.
    failuresText->setFixedHeight(std::min(textHeight, kMostLines * metrics.lineSpacing()) + margins + 2);
}

void FindAllWindow::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    // A new width wraps the failures differently, so their height is worked out again.
    fitFailures();
}

// dropJob acts as well as answers, so it must stay behind the spontaneous() test, or minimising
// would end the search. When no search was running, the finished results are left in place for the
// next showing.
void FindAllWindow::hideEvent(QHideEvent* event)
{
    // Closed (Escape, the close button) rather than minimised with the
    // main window: a running search is of no more use.
    if (!event->spontaneous() && dropJob())
        showMessage(QStringLiteral("Поиск прерван: окно было закрыто."));
    QDialog::hideEvent(event);
}

}  // namespace vt::ui
