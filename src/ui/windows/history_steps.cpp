/*
 * Undoes or redoes one step of the table's edits with a progress box that names it. Each function
 * takes the step's name from the history, then passes the edits a callback that advances the box.
 */
#include "ui/windows/history_steps.h"

#include "table/table_edits.h"
#include "ui/windows/long_work.h"

namespace vt::ui {

namespace {

QString stepText(const std::string& description, const QString& tableName)
{
    // One arg() call fills both places, so a "%2" inside the description stays as text.
    return QStringLiteral("«%1» в таблице «%2»").arg(QString::fromStdString(description), tableName);
}

}  // namespace

void undoStep(QWidget* window, vt::TableEdits& edits, const QString& tableName)
{
    // The step changes the table as it goes: it runs to its end.
    StepProgress progress(window, QStringLiteral("Отмена: ")
                                      + stepText(edits.history().undoDescription(), tableName));
    edits.undo([&progress] { progress.step(); });
}

void redoStep(QWidget* window, vt::TableEdits& edits, const QString& tableName)
{
    StepProgress progress(window, QStringLiteral("Повтор: ")
                                      + stepText(edits.history().redoDescription(), tableName));
    edits.redo([&progress] { progress.step(); });
}

}  // namespace vt::ui
