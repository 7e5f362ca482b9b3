#include "ui/common/place_list.h"

#include <QHeaderView>
#include <QTableView>

namespace vt::ui {

void setUpPlaceList(QTableView& list)
{
    list.setSelectionBehavior(QAbstractItemView::SelectRows);
    list.setSelectionMode(QAbstractItemView::SingleSelection);
    list.setEditTriggers(QAbstractItemView::NoEditTriggers);
    list.setWordWrap(false);
    list.verticalHeader()->hide();
    list.verticalHeader()->setDefaultSectionSize(list.fontMetrics().height() + 4);
}

}  // namespace vt::ui
