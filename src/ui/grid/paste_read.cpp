#include "ui/grid/paste_read.h"

#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <utility>

#include "ui/grid/cell_input.h"
#include "ui/grid/cp1251.h"

namespace vt::ui {

namespace {

// The first cell of the text that no cell can hold, named as typing it
// would; the text is read cell by cell only when it holds a character
// outside Windows-1251.
QString firstRefusedCell(const QString& text)
{
    for (const QStringList& row : textToBlock(text)) {
        for (const QString& cell : row) {
            if (QString refusal = cellRefusal(cell); !refusal.isEmpty())
                return refusal;
        }
    }
    return {};
}

}  // namespace

PasteRead readPaste(QString text, const std::atomic<bool>* stopped)
{
    const auto stop = [stopped] { return stopped != nullptr && stopped->load(std::memory_order_relaxed); };
    PasteRead read;
    // A block's cell ends are kept in 4 bytes each.
    if (static_cast<std::uint64_t>(text.size()) >= std::numeric_limits<std::uint32_t>::max()) {
        read.refusal = QStringLiteral("В буфере обмена больше 4 ГБ текста.");
        return read;
    }
    std::string bytes;
    if (!encodeCp1251Into(text, bytes)) {
        read.refusal = firstRefusedCell(text);
        return read;
    }
    text = QString();
    if (stop())
        return read;
    read.block.emplace(std::move(bytes));
    const ByteBlock& block = *read.block;
    // The whole block is refused when any of its cells could not be kept.
    for (int row = 0; row < block.height(); ++row) {
        if (row % 1024 == 0 && stop()) {
            read.block.reset();
            return read;
        }
        for (int col = 0; col < block.width(); ++col) {
            const std::string_view cell = block.cell(col, row);
            if (cell.find_first_of(";\r\n") != std::string_view::npos) {
                read.refusal = cellRefusal(decodeCp1251(cell));
                read.block.reset();
                return read;
            }
        }
    }
    return read;
}

}  // namespace vt::ui
