#include "ui/check/findings_panel.h"

#include <QFontMetrics>
#include <QHeaderView>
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
    setUpPlaceList(*list_);
    // The place columns fit their numbers; the text takes a share of the
    // rest and the reason stretches.
    QHeaderView* header = list_->horizontalHeader();
    header->setStretchLastSection(true);
    const QFontMetrics metrics = list_->fontMetrics();
    const int margin = 2 * metrics.averageCharWidth();
    header->resizeSection(FindingsModel::RowColumn, metrics.horizontalAdvance(QStringLiteral("Строка 0000000")) + margin);
    header->resizeSection(FindingsModel::ColColumn, metrics.horizontalAdvance(QStringLiteral("Столбец")) + margin);
    header->resizeSection(FindingsModel::TextColumn, 24 * metrics.averageCharWidth());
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
    // A reset of the list gives its columns the default width again; they
    // keep the widths they had, the user's own included.
    QHeaderView* header = list_->horizontalHeader();
    int widths[FindingsModel::ColumnCount];
    for (int column = 0; column < FindingsModel::ColumnCount; ++column)
        widths[column] = header->sectionSize(column);
    model_->setFindings(session_.active() ? &session_.lint() : nullptr, session_.active() ? &session_.grid().table() : nullptr);
    for (int column = 0; column + 1 < FindingsModel::ColumnCount; ++column)
        header->resizeSection(column, widths[column]);
    if (session_.current() >= 0) {
        const QModelIndex line = model_->index(session_.current(), 0);
        list_->setCurrentIndex(line);
        list_->scrollTo(line);
    }
}

}  // namespace vt::ui
