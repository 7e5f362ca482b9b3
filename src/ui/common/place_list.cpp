/*
 * Prepares a table view as a list of places and refills it while keeping its column widths. The
 * view needs its model before the setup, since QHeaderView ignores a resize of a section that does
 * not exist.
 */
#include "ui/common/place_list.h"

#include <QFontMetrics>
#include <QHeaderView>
#include <QString>
#include <QTableView>
#include <QVector>

namespace vt::ui {

void setUpPlaceList(QTableView& list, const QString& widestRow, const QString& widestColumn, int firstTextChars)
{
    list.setSelectionBehavior(QAbstractItemView::SelectRows);
    list.setSelectionMode(QAbstractItemView::SingleSelection);
    list.setEditTriggers(QAbstractItemView::NoEditTriggers);
    list.setWordWrap(false);
    list.verticalHeader()->hide();
    list.verticalHeader()->setDefaultSectionSize(list.fontMetrics().height() + 4);

    QHeaderView* header = list.horizontalHeader();
    header->setStretchLastSection(true);
    const QFontMetrics metrics = list.fontMetrics();
    const int margin = 2 * metrics.averageCharWidth();
    header->resizeSection(0, metrics.horizontalAdvance(widestRow) + margin);
    header->resizeSection(1, metrics.horizontalAdvance(widestColumn) + margin);
    header->resizeSection(2, firstTextChars * metrics.averageCharWidth());
}

void refillPlaceList(QTableView& list, int current, const std::function<void()>& refill)
{
    QHeaderView* header = list.horizontalHeader();
    QVector<int> widths;
    // Four columns give four widths, of which the loop after the refill restores 0 to 2.
    for (int column = 0; column < header->count(); ++column)
        widths.append(header->sectionSize(column));
    refill();
    // The last column stretches to the room that is left.
    for (int column = 0; column + 1 < widths.size(); ++column)
        header->resizeSection(column, widths[column]);
    // Done last: a model reset clears the current index, so a line chosen before the refill would
    // be lost.
    if (current >= 0) {
        const QModelIndex line = list.model()->index(current, 0);
        list.setCurrentIndex(line);
        list.scrollTo(line);
    }
}

}  // namespace vt::ui
