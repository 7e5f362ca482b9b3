#pragma once

#include <QString>

namespace vt::ui {

// What a cell can hold is what the file can keep: Windows-1251 characters
// other than ";" (it ends a field) and CR and LF (they end a line).

// Why `text` cannot go into a cell, as the status bar says it; empty when it
// can.
QString cellRefusal(const QString& text);

// The same for text pasted into an open cell editor, which takes one cell's
// text: a tab or a line break there means a block of cells.
QString editorPasteRefusal(const QString& text);

}  // namespace vt::ui
