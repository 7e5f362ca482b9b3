#include "ui/filter/filter_bar.h"

#include <algorithm>
#include <optional>
#include <string>
#include <utility>

#include <QAction>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QScrollBar>

#include "table/row_filter.h"
#include "table/shown_rows.h"
#include "ui/grid/cell_table_model.h"
#include "ui/grid/cp1251.h"
#include "ui/grid/string_grid.h"
#include "ui/windows/number_text.h"

namespace vt::ui {

namespace {

// The filter follows the typing once it pauses this long.
constexpr int kApplyDelayMs = 200;
// How far left of the bar the boxes of columns out of view wait.
constexpr int kBoxOutOfSight = 100'000;

}  // namespace

QString shownRowsText(int shown, int total)
{
    return QStringLiteral("Показано %1 из %2 строк").arg(groupedNumber(shown), groupedNumber(total));
}

FilterBar::FilterBar(StringGrid* grid)
    : QWidget(grid->parentWidget()), grid_(grid), toggle_(new QAction(QStringLiteral("Фильтр строк"), this))
{
    setObjectName(QStringLiteral("FilterBar"));
    hide();
    toggle_->setObjectName(QStringLiteral("FilterAction"));
    toggle_->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_L));
    toggle_->setCheckable(true);
    connect(toggle_, &QAction::triggered, this, [this](bool on) {
        if (on)
            openBar();
        else
            closeBar();
    });

    applyTimer_.setSingleShot(true);
    applyTimer_.setInterval(kApplyDelayMs);
    connect(&applyTimer_, &QTimer::timeout, this, &FilterBar::apply);

    // The boxes stay under their columns as the grid scrolls and columns
    // change their widths.
    QHeaderView* header = grid_->horizontalHeader();
    connect(header, &QHeaderView::sectionResized, this, &FilterBar::placeBoxes);
    connect(header, &QHeaderView::sectionCountChanged, this, &FilterBar::placeBoxes);
    connect(header, &QHeaderView::geometriesChanged, this, &FilterBar::placeBoxes);
    connect(grid_->horizontalScrollBar(), &QScrollBar::valueChanged, this, &FilterBar::placeBoxes);
    connect(grid_->cellModel(), &CellTableModel::shownRowsDropped, this, &FilterBar::dropped);
    connect(grid_, &StringGrid::rowFilteredOut, this, &FilterBar::rowWanted);
    connect(grid_, &StringGrid::windowChanged, this, &FilterBar::windowMoved);
    grid_->installEventFilter(this);
    // The cells move over when the row numbers show or hide.
    cells_ = grid_->viewport();
    cells_->installEventFilter(this);
}

int FilterBar::barHeight() const
{
    return fontMetrics().height() + 8;
}

QLineEdit* FilterBar::box(int col)
{
    while (static_cast<int>(boxes_.size()) <= col) {
        auto* line = new QLineEdit(this);
        line->setObjectName(QStringLiteral("FilterBox%1").arg(boxes_.size()));
        line->setPlaceholderText(QStringLiteral("фильтр"));
        line->installEventFilter(this);
        connect(line, &QLineEdit::textEdited, this, [this] { applyTimer_.start(); });
        connect(line, &QLineEdit::returnPressed, this, &FilterBar::apply);
        boxes_.push_back(line);
    }
    return boxes_[static_cast<std::size_t>(col)];
}

void FilterBar::openBar()
{
    toggle_->setChecked(true);
    if (!isVisible()) {
        show();
        emit shownOrHidden();
        placeBoxes();
    }
    const QModelIndex current = grid_->currentIndex();
    QLineEdit* line = box(current.isValid() ? current.column() : 0);
    placeBoxes();
    line->setFocus();
    line->selectAll();
}

void FilterBar::closeBar()
{
    applyTimer_.stop();
    toggle_->setChecked(false);
    for (QLineEdit* line : boxes_)
        line->clear();
    apply();
    hide();
    emit shownOrHidden();
    grid_->setFocus();
}

void FilterBar::rowWanted(int row)
{
    closeBar();
    emit message(QStringLiteral("Фильтр снят: строка %1 была им скрыта").arg(row));
}

void FilterBar::dropped()
{
    droppedTexts_.clear();
    for (QLineEdit* line : boxes_) {
        droppedTexts_.push_back(line->text());
        line->clear();
    }
    emit shownChanged();
}

void FilterBar::reapplyDropped()
{
    const std::vector<QString> texts = std::exchange(droppedTexts_, {});
    if (!isVisible() || std::all_of(texts.begin(), texts.end(), [](const QString& t) { return t.isEmpty(); }))
        return;
    for (std::size_t col = 0; col < texts.size() && col < boxes_.size(); ++col)
        boxes_[col]->setText(texts[col]);
    apply();
}

void FilterBar::apply()
{
    applyTimer_.stop();
    grid_->closeEditorAndStore();
    std::vector<std::string> texts;
    bool unwritable = false;
    for (QLineEdit* line : boxes_) {
        const std::optional<std::string> bytes = encodeCp1251(line->text());
        unwritable = unwritable || !bytes;
        texts.push_back(bytes.value_or(std::string()));
    }
    // The boxes stand under the columns of the grid's window.
    const RowFilter filter(texts, grid_->cellModel()->windowColumn());
    boxesFrom_ = grid_->cellModel()->windowColumn();
    CellTableModel* model = grid_->cellModel();
    // The current cell stays where it is, or moves to the next row shown.
    const QPoint current = grid_->currentCell();
    if (filter.empty() && !unwritable) {
        if (model->filtered())
            model->setShownRows(std::nullopt);
    } else {
        // A text no cell can hold (outside Windows-1251) is in no row.
        model->setShownRows(ShownRows(unwritable ? std::vector<int>() : filter.matchingRows(grid_->table())));
    }
    int row = current.y();
    const int shown = model->shownRowCount();
    if (model->filtered() && shown > 0 && !model->rowShown(row)) {
        int low = 0;
        int high = shown;
        while (low < high) {
            const int middle = (low + high) / 2;
            if (model->shownTableRow(middle) < row)
                low = middle + 1;
            else
                high = middle;
        }
        row = model->shownTableRow(std::min(low, shown - 1));
    }
    grid_->goToCell(current.x(), row);
    // The grid scrolled to the current cell; the box being typed in stays
    // in view.
    const auto typing = std::find_if(boxes_.begin(), boxes_.end(), [](QLineEdit* line) { return line->hasFocus(); });
    if (typing != boxes_.end())
        bringIntoView(static_cast<int>(typing - boxes_.begin()));
    emit shownChanged();
}

void FilterBar::windowMoved()
{
    // The boxes stand under other columns of the table now: their texts
    // would filter columns they no longer stand under, so they go.
    if (grid_->cellModel()->windowColumn() == boxesFrom_)
        return;
    boxesFrom_ = grid_->cellModel()->windowColumn();
    const bool typed = std::any_of(boxes_.begin(), boxes_.end(), [](QLineEdit* line) { return !line->text().isEmpty(); });
    if (!typed)
        return;
    for (QLineEdit* line : boxes_)
        line->clear();
    // Once the move that brought this has placed the current cell.
    QMetaObject::invokeMethod(this, &FilterBar::apply, Qt::QueuedConnection);
}

void FilterBar::placeBoxes()
{
    if (!isVisible())
        return;
    const QHeaderView* header = grid_->horizontalHeader();
    const int left = grid_->viewport()->x();
    const int columns = grid_->model()->columnCount();
    for (int col = 0; col < columns; ++col)
        box(col);
    for (int col = 0; col < static_cast<int>(boxes_.size()); ++col) {
        QLineEdit* line = boxes_[static_cast<std::size_t>(col)];
        line->setVisible(col < columns);
        if (col >= columns)
            continue;
        const int size = header->isSectionHidden(col) ? 0 : header->sectionSize(col);
        const int x = left + header->sectionViewportPosition(col);
        // A column out of view keeps its box, out of sight left of the bar,
        // so that Tab still goes through every column's box.
        if (size > 0 && x < width() && x + size > left)
            line->setGeometry(x, 1, size, height() - 2);
        else
            line->setGeometry(-kBoxOutOfSight, 1, std::max(size, 1), height() - 2);
    }
}

void FilterBar::bringIntoView(int col)
{
    // The grid scrolls the box's column into view; the boxes follow it.
    CellTableModel* model = grid_->cellModel();
    if (model->rowCount() == 0)
        return;
    const QModelIndex current = grid_->currentIndex();
    grid_->scrollTo(model->index(current.isValid() ? current.row() : 0, col));
    placeBoxes();
}

bool FilterBar::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == grid_ && (event->type() == QEvent::Move || event->type() == QEvent::Resize)) {
        setGeometry(grid_->x(), grid_->y() - barHeight(), grid_->width(), barHeight());
        placeBoxes();
    } else if (watched == cells_) {
        if (event->type() == QEvent::Move)
            placeBoxes();
    } else if (watched != grid_ && event->type() == QEvent::FocusIn) {
        const auto at = std::find(boxes_.begin(), boxes_.end(), watched);
        if (at != boxes_.end())
            bringIntoView(static_cast<int>(at - boxes_.begin()));
    } else if (watched != grid_ && event->type() == QEvent::KeyPress
               && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
        // From a box back to the grid; the filter stays.
        grid_->setFocus();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

}  // namespace vt::ui
