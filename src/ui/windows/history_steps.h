#pragma once

#include <QString>

class QWidget;

namespace vt {
class TableEdits;
}

namespace vt::ui {

// Undo and redo of the table's last step, or the next one. A step that takes
// long, as a replace all or a paste of millions of cells does, shows the same
// progress box over `window` as the command that made it, naming the step
// and the table (`tableName`).
void undoStep(QWidget* window, vt::TableEdits& edits, const QString& tableName);
void redoStep(QWidget* window, vt::TableEdits& edits, const QString& tableName);

}  // namespace vt::ui
