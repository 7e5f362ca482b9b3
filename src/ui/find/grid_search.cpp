#include "ui/find/grid_search.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "table/cell_change.h"
#include "ui/grid/cell_input.h"
#include "ui/grid/cell_table_model.h"
#include "ui/grid/cp1251.h"
#include "ui/grid/string_grid.h"

namespace vt::ui {

namespace {

// The matcher for the query; none, with `outcome` saying why, when the query
// is empty or holds what no cell can hold.
std::optional<vt::CellMatcher> matcherFor(const SearchQuery& query, SearchOutcome& outcome)
{
    if (query.text.isEmpty()) {
        outcome.message = QStringLiteral("Введите, что искать.");
        return std::nullopt;
    }
    // An expression may name ';' or a line end (in a class, say); only a
    // character outside the code page is sure to match nothing.
    const QString refusal = query.options.regex && encodeCp1251(query.text) ? QString() : cellRefusal(query.text);
    if (!refusal.isEmpty()) {
        outcome.message = QStringLiteral("Не найдено. ") + refusal;
        outcome.refused = true;
        return std::nullopt;
    }
    try {
        return vt::CellMatcher(encodeCp1251(query.text).value_or(std::string()), query.options);
    } catch (const vt::RegexError& error) {
        outcome.message = QString::fromStdString(error.what());
        outcome.refused = true;
        return std::nullopt;
    }
}

struct Replacing {
    vt::CellMatcher matcher;
    std::string replacement;  // its bytes
};

// What a replacement needs; none, with `outcome` saying why, when the query or
// the replacement cannot be used. The editing of a cell in progress ends
// first, as a step of its own before the replacement.
std::optional<Replacing> startReplacing(StringGrid& grid, const SearchQuery& query,
                                        const QString& replacement, SearchOutcome& outcome)
{
    std::optional<vt::CellMatcher> matcher = matcherFor(query, outcome);
    if (!matcher)
        return std::nullopt;
    if (const QString refusal = cellRefusal(replacement); !refusal.isEmpty()) {
        outcome.message = refusal;
        outcome.refused = true;
        return std::nullopt;
    }
    std::string bytes = encodeCp1251(replacement).value_or(std::string());
    try {
        vt::CellReplacer(*matcher, bytes);  // a "$" the expression cannot fill
    } catch (const vt::RegexError& error) {
        outcome.message = QString::fromStdString(error.what());
        outcome.refused = true;
        return std::nullopt;
    }
    grid.closeEditorAndStore();
    return Replacing{std::move(*matcher), std::move(bytes)};
}

// Whether the grid shows the cell's row (a filtered view hides some).
bool shownInGrid(const StringGrid& grid, vt::CellPos cell)
{
    return grid.cellModel()->rowShown(cell.row);
}

// findCell over the rows the grid shows.
vt::FindResult findShownCell(const StringGrid& grid, const vt::CellMatcher& matcher, vt::CellPos from,
                             vt::FindDirection direction, const vt::SearchGoOn& goOn = {})
{
    vt::FindResult result = vt::findCell(grid.table(), matcher, from, direction, goOn);
    const std::optional<vt::CellPos> first = result.cell;
    while (result.cell && !shownInGrid(grid, *result.cell)) {
        const vt::FindResult next = vt::findCell(grid.table(), matcher, *result.cell, direction, goOn);
        result.cell = next.cell;
        result.wrapped = result.wrapped || next.wrapped;
        result.stopped = next.stopped;
        if (result.cell == first)
            result.cell.reset();  // round the table without a match shown
    }
    return result;
}

QString notFound(const SearchQuery& query)
{
    return QStringLiteral("Не найдено: «%1».").arg(query.text);
}

}  // namespace

SearchOutcome findInGrid(StringGrid& grid, const SearchQuery& query, vt::FindDirection direction,
                         const vt::SearchGoOn& goOn)
{
    SearchOutcome outcome;
    const std::optional<vt::CellMatcher> matcher = matcherFor(query, outcome);
    if (!matcher)
        return outcome;
    const QPoint current = grid.currentCell();
    const vt::CellPos from{current.x(), current.y()};
    const vt::FindResult result = findShownCell(grid, *matcher, from, direction, goOn);
    if (result.stopped) {
        outcome.message = QStringLiteral("Поиск остановлен.");
        outcome.stopped = true;
        return outcome;
    }
    if (!result.cell) {
        outcome.message = notFound(query);
        return outcome;
    }
    grid.goToCell(result.cell->col, result.cell->row);
    outcome.found = true;
    if (!result.wrapped)
        return outcome;
    if (*result.cell == from)
        outcome.message = QStringLiteral("Других совпадений нет.");
    else if (direction == vt::FindDirection::Next)
        outcome.message = QStringLiteral("Поиск продолжен с начала таблицы.");
    else
        outcome.message = QStringLiteral("Поиск продолжен с конца таблицы.");
    return outcome;
}

SearchOutcome replaceInGrid(StringGrid& grid, const SearchQuery& query, const QString& replacement,
                            const vt::SearchGoOn& goOn)
{
    SearchOutcome refusal;
    const std::optional<Replacing> replacing = startReplacing(grid, query, replacement, refusal);
    if (!replacing)
        return refusal;

    const QPoint at = grid.currentCell();
    const std::string_view text = grid.table().Cells(at.x(), at.y());
    std::optional<std::string> replaced =
        vt::replaceInCell(text, replacing->matcher, replacing->replacement);
    const bool changed = replaced && *replaced != text;
    if (changed) {
        const std::string place =
            "строка " + std::to_string(at.y()) + ", столбец " + std::to_string(at.x());
        grid.edits().changeCells({vt::CellChange{at.x(), at.y(), {}, std::move(*replaced)}},
                                 grid.table().shape(), "замена (" + place + ")");
    }

    SearchOutcome next = findInGrid(grid, query, vt::FindDirection::Next, goOn);
    if (!changed)
        return next;
    const QString done =
        QStringLiteral("Заменено в ячейке (строка %1, столбец %2).").arg(at.y()).arg(at.x());
    if (next.stopped)
        next.message = done + u' ' + next.message;
    else if (!next.found)
        next.message = done + QStringLiteral(" Больше совпадений нет.");
    else
        next.message = next.message.isEmpty() ? done : done + u' ' + next.message;
    return next;
}

SearchOutcome replaceAllInGrid(StringGrid& grid, const SearchQuery& query, const QString& replacement,
                               const std::function<void()>& onRow)
{
    SearchOutcome outcome;
    const std::optional<Replacing> replacing = startReplacing(grid, query, replacement, outcome);
    if (!replacing)
        return outcome;

    vt::CellTable& table = grid.table();
    // A filtered view replaces in the rows it shows.
    const std::size_t count = grid.edits().changeRows(
        [&](const vt::TableEdits::RowWriter& write) {
            vt::replaceAllByRow(table, replacing->matcher, replacing->replacement,
                                [&](int row, const std::vector<vt::PackedCells::Update>& cells) {
                                    if (shownInGrid(grid, {cells.front().col, row}))
                                        write(row, cells);
                                    if (onRow)
                                        onRow();
                                });
        },
        table.shape(), [](std::size_t changed) { return "замена всех (" + std::to_string(changed) + ")"; });
    if (count == 0) {
        // Cells that match but would read the same (a replacement equal to
        // the query, in another letter case) are no change.
        const vt::CellPos top{0, table.FixedRows()};
        const bool matches =
            findShownCell(grid, replacing->matcher, top, vt::FindDirection::Next).cell.has_value();
        outcome.message = matches ? QStringLiteral("Замена не меняет ни одной ячейки.") : notFound(query);
        return outcome;
    }
    outcome.message = QStringLiteral("Заменено ячеек: %1.").arg(count);
    return outcome;
}

}  // namespace vt::ui
