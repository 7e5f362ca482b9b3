#include "ui/compare/differences_panel.h"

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
    // The place columns are wide enough for their longest texts; "Было"
    // takes a good share of the rest and "Стало" stretches.
    setUpPlaceList(*list_, QStringLiteral("удалена перед 0000000"), QStringLiteral("строка добавлена"), 30);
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
    refillPlaceList(*list_, session_.current(),
                    [this] { model_->setComparison(session_.active() ? &session_.comparison() : nullptr); });
}

}  // namespace vt::ui
