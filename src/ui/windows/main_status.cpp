/*
 * Creates the parts of the status bar once, then refreshes them from the form's table, edits, grid
 * model and workspace. The labels live in the form's members, so creation must come before the
 * first refresh. The refresh leaves StatusCompare, StatusCheck and StatusCell alone; the first two
 * are handed to the comparison and check commands.
 */
#include "ui/windows/main_status.h"

#include <QDir>
#include <QLabel>

#include "ui/filter/filter_bar.h"
#include "ui/grid/cell_table_model.h"
#include "ui/grid/string_grid.h"
#include "ui/grid/window_text.h"
#include "ui/windows/Unit1.h"
#include "ui/windows/status_strip.h"

namespace vt::ui {

void createMainStatusBar(TForm1& form)
{
    auto* bar = new StatusStrip(form.centralWidget());
    form.StatusBar1 = bar;
    bar->setObjectName(QStringLiteral("StatusBar1"));
    form.StatusFilter = bar->addPart("StatusFilter");
    form.StatusWindow = bar->addPart("StatusWindow");
    form.StatusCompare = bar->addPart("StatusCompare");
    form.StatusCompare->setTextFormat(Qt::RichText);
    form.StatusCheck = bar->addPart("StatusCheck");
    form.StatusCheck->setTextFormat(Qt::RichText);
    form.StatusNext = bar->addPart("StatusNext");
    form.StatusModified = bar->addPart("StatusModified");
    // The text is set once; the refresh only shows or hides the label.
    form.StatusModified->setText(QStringLiteral("изменено"));
    form.StatusCell = bar->addPart("StatusCell");
    form.StatusSize = bar->addPart("StatusSize");
    // The folder and file, the longest part, make room for a message.
    form.StatusFile = bar->addPart("StatusFile", true);
}

void refreshMainStatusBar(TForm1& form)
{
    Workspace& workspace = form.workspace();
    const CellTable& table = form.table();
    form.StatusFile->setText(form.tableShown()
                                 ? QDir::toNativeSeparators(QString::fromStdString(workspace.TypesDir())
                                                            + form.shownFileName())
                                 : QStringLiteral("Папка таблиц не открыта"));
    // Fixed rows are left out of the count: 101 rows with 1 fixed show as 100. Columns are counted
    // in full.
    form.StatusSize->setText(QStringLiteral("%1 × %2 (строк × столбцов)")
                                 .arg(table.RowCount() - table.FixedRows())
                                 .arg(table.ColCount()));
    form.StatusModified->setVisible(form.edits().modified());
    const CellTableModel* model = form.StringGrid1->cellModel();
    form.StatusFilter->setVisible(model->filtered());
    if (model->filtered())
        form.StatusFilter->setText(shownRowsText(model->shownRowCount(), table.RowCount() - table.FixedRows()));
    form.StatusWindow->setText(windowText(*model));
    // An empty text means there is nothing to say, so the label hides.
    form.StatusWindow->setVisible(!form.StatusWindow->text().isEmpty());
    // A picked table is announced as next only while the prompt is open and the pick is still
    // pending.
    const bool waiting = form.promptShown() && workspace.pickPending();
    form.StatusNext->setText(QStringLiteral("Следующая таблица: %1")
                                 .arg(QString::fromStdString(workspace.ChosenType())));
    form.StatusNext->setVisible(waiting);
}

}  // namespace vt::ui
