#include "table/table_reader.h"

#include <memory>
#include <optional>
#include <utility>

#include "table/cell_table.h"
#include "table/errors.h"
#include "table/file_io.h"
#include "table/file_text.h"

namespace vt {

namespace {

// The whole file indexed, before anything of the table changes.
std::shared_ptr<const FileText> parse(std::string bytes, const std::string* path)
{
    if (bytes.size() > FileText::kMaxBytes) {
        const std::string limit = std::to_string(FileText::kMaxBytes >> 20) + " МБ";
        if (path != nullptr)
            throw Error("Файл «" + *path + "» слишком велик для таблицы типов: таблица может "
                        "занимать не больше " + limit + ".");
        throw Error("Таблица слишком велика: она может занимать не больше " + limit + ".");
    }
    return std::make_shared<const FileText>(std::move(bytes));
}

// Puts a parsed file in place of the table's cells, passing through the
// counts that a step-by-step load would, inside one notification.
// ReadTableCR brings ColCount down to 1 first (dropping dragged widths),
// ReadTableLF sets the width at once.
void install(CellTable& table, std::shared_ptr<const FileText> file, bool throughOneColumn)
{
    const int width = file->width();
    const int lines = file->lineCount();
    CellTable::Batch batch(table);
    table.replaceCells(std::move(file));
    if (throughOneColumn) {
        table.SetColCount(1);
        table.SetRowCount(2);
        table.SetColCount(width);
    } else {
        table.SetColCount(width);
        table.SetRowCount(2);
    }
    if (lines > 0)
        table.SetRowCount(lines + 1);
    table.SetFixedRows(1);
    table.NumberColumns();
}

// A missing file loads as an empty one. A file that cannot be read, or that
// memory cannot hold, leaves the table as it was.
void loadFile(CellTable& table, const std::string& path, bool throughOneColumn)
{
    // A file over the limit is refused by its size, before a byte is read.
    std::optional<std::string> bytes = readWholeFile(path, FileText::kMaxBytes);
    install(table, parse(bytes ? std::move(*bytes) : std::string(), &path), throughOneColumn);
}

}  // namespace

int countColumnsOf(std::string_view bytes)
{
    return widestLineOf(bytes);
}

int CountColumns(const std::string& path)
{
    const auto bytes = readWholeFile(path, FileText::kMaxBytes);
    return bytes ? countColumnsOf(*bytes) : 0;
}

void LoadTableCR(CellTable& table, std::string_view bytes)
{
    install(table, parse(std::string(bytes), nullptr), true);
}

void LoadTableLF(CellTable& table, std::string_view bytes)
{
    install(table, parse(std::string(bytes), nullptr), false);
}

std::shared_ptr<const FileText> indexTableText(std::string&& bytes)
{
    return parse(std::move(bytes), nullptr);
}

void installTableCR(CellTable& table, std::shared_ptr<const FileText> text)
{
    install(table, std::move(text), true);
}

void installTableLF(CellTable& table, std::shared_ptr<const FileText> text)
{
    install(table, std::move(text), false);
}

void ReadTableCR(CellTable& table, const std::string& path)
{
    loadFile(table, path, true);
}

void ReadTableLF(CellTable& table, const std::string& path)
{
    loadFile(table, path, false);
}

}  // namespace vt
