#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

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
// end adds no row), cells split at tabs, quoted cells unquoted. A cell is
// read as quoted only when its inside holds a tab, a line break or a doubled
// quote, the only cells a spreadsheet quotes: "like this" is kept with its
// quotes. Rows shorter than the longest are filled with empty cells. Empty
// text is an empty block.
CellBlock textToBlock(const QString& text);

// The same for the bytes of cells, read and written in one go, for blocks of
// millions of cells.

// Appends a cell as blockToText writes it.
void appendClipboardCell(std::string_view cell, std::string& out);

// The block that the bytes of a text stand for, read as textToBlock reads
// text: its cells packed one after another, in the text's own bytes (the
// tabs, line ends and quotes taken out) and 4 bytes a cell for its end. The
// text must be shorter than 4 GB.
class ByteBlock {
public:
    explicit ByteBlock(std::string text);

    int width() const { return width_; }
    int height() const { return static_cast<int>(rowFirst_.size()) - 1; }
    bool empty() const { return height() == 0; }
    // Empty for the cells that fill a row up to the widest one. Valid while
    // the block lives.
    std::string_view cell(int col, int row) const;

private:
    std::string bytes_;                 // the cells' texts, one after another
    std::vector<std::uint32_t> ends_;   // where each cell ends in bytes_, row by row
    std::vector<std::size_t> rowFirst_{0};  // each row's first cell in ends_, then the end
    int width_ = 0;
};

}  // namespace vt::ui
