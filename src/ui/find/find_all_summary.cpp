/*
 * Puts the outcome of a search into Russian sentences. findAllSummary builds the status line piece
 * by piece, with countWith choosing the noun form for each number, and failureLines lists the
 * tables that could not be read.
 */
#include "ui/find/find_all_summary.h"

#include <QLocale>
#include <QStringList>

#include "table/russian_plural.h"
#include "workspace/type_catalogue.h"

namespace vt::ui {

namespace {

// The number of tables the listed matches lie in; the list is in catalogue
// order, so each table's matches are together.
std::size_t tablesIn(const std::vector<FolderMatch>& matches)
{
    // -1 is no catalogue index, so the first match counts as a new table: matches in tables 2, 2,
    // 5 give 2.
    std::size_t tables = 0;
    int last = -1;
    for (const FolderMatch& match : matches) {
        if (match.table != last)
            ++tables;
        last = match.table;
    }
    return tables;
}

QString grouped(std::size_t n)
{
    return QLocale(QLocale::Russian).toString(static_cast<qulonglong>(n));
}

}  // namespace

// The caller passes the forms in the grammatical case its sentence needs, as UTF-8.
QString countWith(std::size_t n, const char* one, const char* few, const char* many)
{
    return grouped(n) + QLatin1Char(' ') + QString::fromUtf8(russianPlural(n, one, few, many));
}

QString findAllSummary(const FolderSearchResult& result, std::size_t failureCount)
{
    QString text = result.stopped ? QStringLiteral("Поиск остановлен. ") : QString();
    const std::size_t tables = tablesIn(result.matches);
    if (result.total == 0) {
        text += result.stopped ? QStringLiteral("До остановки совпадений не найдено.")
                               : QStringLiteral("Совпадений нет.");
    } else if (result.cut()) {
        // After «из» the noun is genitive, so the last two forms are the same: «из 21 таблицы»,
        // «из 3 таблиц». The tables counted are those of the listed matches, not of all that were
        // found.
        text += QStringLiteral("Найдено %1 — в списке только первые %2 (из %3).")
                    .arg(countWith(result.total, "совпадение", "совпадения", "совпадений"),
                         grouped(result.matches.size()), countWith(tables, "таблицы", "таблиц", "таблиц"));
    } else {
        text += QStringLiteral("Найдено %1 в %2.")
                    .arg(countWith(result.total, "совпадение", "совпадения", "совпадений"),
                         countWith(tables, "таблице", "таблицах", "таблицах"));
    }
    if (failureCount > 0)
        text += QStringLiteral(" Не удалось прочитать %1.").arg(countWith(failureCount, "таблицу", "таблицы", "таблиц"));
    return text;
}

QString failureLines(const std::vector<TableFailure>& failures)
{
    QStringList lines;
    for (const TableFailure& failure : failures) {
        // The name is a string_view, so its length is passed along rather than relying on a
        // closing zero.
        const std::string_view name = kTypeCatalogue[failure.table].name;
        lines << QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size())) + QStringLiteral(": ") +
                     QString::fromStdString(failure.message);
    }
    return lines.join(QLatin1Char('\n'));
}

}  // namespace vt::ui
