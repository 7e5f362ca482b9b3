#pragma once

#include <QString>

#include <atomic>
#include <optional>

#include "ui/grid/clipboard_block.h"

namespace vt::ui {

// The clipboard's text read for a paste: its block of cells, or why a cell
// could not hold it. Reading takes nothing from the window or the table, so
// it may run on a thread of its own while the window waits.
struct PasteRead {
    std::optional<ByteBlock> block;  // none when refused
    QString refusal;                 // why, as the status bar says it
};

// Takes the text and lets go of it once it is Windows-1251 bytes, so that
// the two are not both held while the block is read. Once `stopped` is set
// (the user stopped the paste), it returns as soon as it can with neither a
// block nor a refusal, letting go of what it holds.
PasteRead readPaste(QString text, const std::atomic<bool>* stopped = nullptr);

}  // namespace vt::ui
