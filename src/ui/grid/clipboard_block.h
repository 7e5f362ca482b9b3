#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace vt::ui {

// A block of cells as it travels through the clipboard: tab-separated text,
// one line per row, as spreadsheets and text editors read and write it.
using CellBlock = QList<QStringList>;

// The text of a block: cells joined by tabs, each row ended by a line feed.
// A cell holding a tab, a line break or beginning with a double quote is put
// in double quotes, with its own double quotes doubled, so that it comes back
// as it was.
QString blockToText(const CellBlock& block);

// The block a text stands for: lines ended by CR LF, LF or CR (a last line
// end adds no row), cells split at tabs, quoted cells unquoted. Rows shorter
// than the longest are filled with empty cells. Empty text is an empty block.
CellBlock textToBlock(const QString& text);

}  // namespace vt::ui
