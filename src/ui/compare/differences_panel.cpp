#include "ui/compare/differences_panel.h"

#include <QFontMetrics>
#include <QHeaderView>
#include <QTableView>

#include "ui/common/place_list.h"
#include "ui/compare/compare_session.h"
#include "ui/compare/differences_model.h"

namespace vt::ui {

DifferencesPanel::DifferencesPanel(CompareSession& session, QWidget* parent)
    : QDockWidget(QStringLiteral("Отличия"), parent),
      session_(session),
      model_(new DifferencesModel(this)),
      list_(new QTableView(this))
{
    setObjectName(QStringLiteral("DifferencesPanel"));
    list_->setObjectName(QStringLiteral("DifferencesList"));
    list_->setModel(model_);
    setUpPlaceList(*list_);
    // The place columns are wide enough for their longest texts; "Было"
    // takes a good share of the rest and "Стало" stretches.
    QHeaderView* header = list_->horizontalHeader();
    header->setStretchLastSection(true);
    const QFontMetrics metrics = list_->fontMetrics();
    const int margin = 2 * metrics.averageCharWidth();
    header->resizeSection(DifferencesModel::RowColumn,
                          metrics.horizontalAdvance(QStringLiteral("удалена перед 0000000")) + margin);
    header->resizeSection(DifferencesModel::ColColumn,
                          metrics.horizontalAdvance(QStringLiteral("строка добавлена")) + margin);
    header->resizeSection(DifferencesModel::OldColumn, 30 * metrics.averageCharWidth());
    setWidget(list_);

    // activated: Enter, and a double-click (or a single one where the
    // system's style says so).
    connect(list_, &QAbstractItemView::activated, this, [this](const QModelIndex& index) {
        session_.goTo(index.row());
        emit differenceChosen();
    });
    connect(&session_, &CompareSession::changed, this, &DifferencesPanel::sessionChanged);
}

void DifferencesPanel::sessionChanged()
{
    // A reset of the list gives its columns the default width again; they
    // keep the widths they had, the user's own included.
    QHeaderView* header = list_->horizontalHeader();
    int widths[DifferencesModel::ColumnCount];
    for (int column = 0; column < DifferencesModel::ColumnCount; ++column)
        widths[column] = header->sectionSize(column);
    model_->setComparison(session_.active() ? &session_.comparison() : nullptr);
    for (int column = 0; column + 1 < DifferencesModel::ColumnCount; ++column)
        header->resizeSection(column, widths[column]);
    if (session_.current() >= 0) {
        const QModelIndex line = model_->index(session_.current(), 0);
        list_->setCurrentIndex(line);
        list_->scrollTo(line);
    }
}

}  // namespace vt::ui
