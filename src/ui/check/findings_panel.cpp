#include "ui/check/findings_panel.h"

#include <QShortcut>
#include <QTableView>

#include "ui/check/check_session.h"
#include "ui/check/findings_model.h"
#include "ui/common/place_list.h"
#include "ui/grid/string_grid.h"

namespace vt::ui {

FindingsPanel::FindingsPanel(CheckSession& session, QWidget* parent)
    : QDockWidget(QStringLiteral("Замечания"), parent),
      session_(session),
      model_(new FindingsModel(this)),
      list_(new QTableView(this))
{
    setObjectName(QStringLiteral("FindingsPanel"));
    list_->setObjectName(QStringLiteral("FindingsList"));
    list_->setModel(model_);
    // The place columns fit their numbers; the text takes a share of the
    // rest and the reason stretches.
    setUpPlaceList(*list_, QStringLiteral("Строка 0000000"), QStringLiteral("Столбец"), 24);
    setWidget(list_);

    // activated: Enter, and a double-click (or a single one where the
    // system's style says so).
    connect(list_, &QAbstractItemView::activated, this, [this](const QModelIndex& index) {
        session_.goTo(index.row());
        emit findingChosen();
    });
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), list_, nullptr, nullptr, Qt::WidgetShortcut);
    connect(escape, &QShortcut::activated, this, [this] { session_.end(); });
    connect(&session_, &CheckSession::changed, this, &FindingsPanel::sessionChanged);
}

void FindingsPanel::sessionChanged()
{
    refillPlaceList(*list_, session_.current(), [this] {
        model_->setFindings(session_.active() ? &session_.lint() : nullptr,
                            session_.active() ? &session_.grid().table() : nullptr);
    });
}

}  // namespace vt::ui
