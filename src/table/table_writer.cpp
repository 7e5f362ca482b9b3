/*
 * Turns the data rows of a cell table into file bytes, for a string or for a file. One loop builds
 * the text and hands it out in pieces; both uses run through it, so they give the same bytes.
 * Saving looks for unwritable cells first, since the loop itself checks none.
 */
#include "table/table_writer.h"

#include "table/cell_table.h"
#include "table/errors.h"
#include "table/file_io.h"

namespace vt {

namespace {

// A cell holding a separator would shift or split its row in the file.
void refuseUnwritableCells(const CellTable& table, const std::string& path)
{
    const auto cell = table.firstUnwritableCell();
    if (!cell)
        return;
    const std::string_view text = table.Cells(cell->col, cell->row);
    // A cell that holds both ';' and a line break is reported for the ';'.
    const bool semicolon = text.find(';') != std::string_view::npos;
    const std::string what = semicolon
        ? "знак «;», который в файле таблицы разделяет поля"
        : "перевод строки, который в файле таблицы разделяет записи";
    throw Error("Таблица не записана в файл «" + path + "»: ячейка в строке "
                + std::to_string(cell->row) + ", столбце " + std::to_string(cell->col)
                + " содержит " + what + ". Уберите его из ячейки и сохраните снова.");
}

}  // namespace

void WriteTableText(const CellTable& table, std::size_t pieceSize,
                    const std::function<void(std::string_view)>& put)
{
    std::string piece;
    piece.reserve(pieceSize);
    for (int row = 1; row < table.RowCount(); ++row) {
        // Appends to what the piece already holds. With RowCount 2 this is the only row, so an
        // empty piece below means an empty row.
        table.appendRowText(row, piece);
        // The one empty row that a table of no lines shows is no line either:
        // an empty file stays empty.
        if (table.RowCount() == 2 && piece.empty() && !table.isFileLine(row))
            break;
        piece.append("\r\n");
        // Tested only after a whole row, so no row is split between pieces and a piece may run
        // past pieceSize.
        if (piece.size() >= pieceSize) {
            // The view points into `piece`, so `put` must use or copy the bytes before it returns.
            put(piece);
            piece.clear();
        }
    }
    if (!piece.empty())
        put(piece);
}

std::string TableText(const CellTable& table)
{
    std::string text;
    WriteTableText(table, 1 << 16, [&](std::string_view piece) { text.append(piece); });
    return text;
}

void WriteTable(const CellTable& table, const std::string& path, const std::string& backupPath,
                bool backup)
{
    refuseUnwritableCells(table, path);
    // An empty backup path stands for no backup.
    replaceFile(path, [&table](const auto& put) { WriteTableText(table, 1 << 20, put); },
                backup ? backupPath : std::string());
}

}  // namespace vt
