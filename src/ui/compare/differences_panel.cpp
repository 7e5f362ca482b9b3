#include "ui/compare/differences_panel.h"

#include <QHeaderView>
#include <QTableView>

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
    list_->setSelectionBehavior(QAbstractItemView::SelectRows);
    list_->setSelectionMode(QAbstractItemView::SingleSelection);
    list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list_->setWordWrap(false);
    list_->verticalHeader()->hide();
    list_->verticalHeader()->setDefaultSectionSize(list_->fontMetrics().height() + 4);
    list_->horizontalHeader()->setStretchLastSection(true);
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
    model_->setComparison(session_.active() ? &session_.comparison() : nullptr);
    if (session_.current() >= 0) {
        const QModelIndex line = model_->index(session_.current(), 0);
        list_->setCurrentIndex(line);
        list_->scrollTo(line);
    }
}

}  // namespace vt::ui
