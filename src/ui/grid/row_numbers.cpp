#include "ui/grid/row_numbers.h"

#include <QAction>
#include <QHeaderView>
#include <QStyle>

#include "ui/grid/cell_table_model.h"
#include "ui/grid/string_grid.h"

namespace vt::ui {

RowNumbers::RowNumbers(StringGrid& grid) : QObject(&grid), grid_(grid)
{
    toggle_ = new QAction(QStringLiteral("Номера строк"), this);
    toggle_->setObjectName(QStringLiteral("RowNumbersAction"));
    toggle_->setCheckable(true);
    connect(toggle_, &QAction::toggled, this, &RowNumbers::show);

    QHeaderView* header = grid_.verticalHeader();
    header->setDefaultAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // A click on a number would select the row behind the grid's own rules of
    // selecting: the numbers only tell.
    header->setSectionsClickable(false);
    const CellTableModel* model = grid_.cellModel();
    connect(model, &CellTableModel::countsChanged, this, &RowNumbers::fitWidth);
    connect(model, &CellTableModel::tableWasReset, this, &RowNumbers::fitWidth);
}

void RowNumbers::show(bool shown)
{
    grid_.verticalHeader()->setVisible(shown);
    fitWidth();
}

void RowNumbers::fitWidth()
{
    QHeaderView* header = grid_.verticalHeader();
    if (header->isHidden())
        return;
    const QString widest(QString::number(std::max(1, grid_.table().RowCount() - 1)).size(), u'9');
    const int margin = header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
    header->setFixedWidth(header->fontMetrics().horizontalAdvance(widest) + 2 * margin + 2);
    grid_.doItemsLayout();  // the cells move over for the header
}

}  // namespace vt::ui
