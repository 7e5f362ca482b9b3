/*
 * Carries out one command of the command line tool and leaves its outcome as two texts and an exit
 * code. runCli parses the words, answers help and version at once, and otherwise passes control to
 * one function per command. Nothing is printed here: text is appended to the caller's Output, so
 * what was gathered before an exception stays in it. An Error about a single table is noted by
 * check and find, which go on to the next table; other Errors end the command in runCli.
 */
#include "cli/cli.h"

#include <atomic>
#include <limits>
#include <optional>
#include <string_view>

#include "cli/cli_args.h"
#include "cli/cli_files.h"
#include "cli/table_commands.h"
#include "table/cell_matcher.h"
#include "table/cp1251_text.h"
#include "table/errors.h"
#include "table/file_buffer.h"
#include "table/file_text.h"
#include "table/russian_plural.h"
#include "table/save_check.h"
#include "workspace/folder_search.h"
#include "workspace/table_files.h"
#include "workspace/type_catalogue.h"

namespace vt::cli {

namespace {

std::string counted(std::size_t n, const char* one, const char* few, const char* many)
{
    return std::to_string(n) + " " + russianPlural(n, one, few, many);
}

// Joins what a save would change into one phrase. Two LF ends and no final line end give "2 конца
// строки LF вместо CR LF, нет перевода строки в конце файла".
std::string changesOf(const SaveCheck& check)
{
    std::string list;
    auto add = [&](const std::string& item) { list += (list.empty() ? "" : ", ") + item; };
    if (check.lfEnds > 0)
        add(counted(check.lfEnds, "конец строки LF", "конца строки LF", "концов строк LF") + " вместо CR LF");
    if (check.crEnds > 0)
        add(counted(check.crEnds, "конец строки CR", "конца строки CR", "концов строк CR") + " вместо CR LF");
    if (check.noFinalBreak)
        add("нет перевода строки в конце файла");
    // Tests that an offset is present, not its value, so a change at byte 0 is reported too.
    if (check.otherChangeAt)
        add("байты, которых не удержит ни одна ячейка (с байта " + std::to_string(*check.otherChangeAt) +
            " сохранённого текста)");
    return list;
}

// A missing file is listed and counted but has no part in the exit code; only unreadable and
// changed tables have.
int runCheck(const std::string& folderArg, Output& output)
{
    const std::string folder = typesFolder(folderArg);
    std::size_t read = 0, missing = 0, changed = 0, failed = 0;
    // One buffer serves all tables, so the view that read returns is used up before the next pass
    // reads again.
    FileBuffer buffer;
    for (const TypeEntry& entry : kTypeCatalogue) {
        const std::string name(entry.name);
        // Set before the try, so the catch has a name to print even when tableFilePath throws.
        std::string fileName = name + std::string(kTableExtension);
        try {
            const std::string path = tableFilePath(folder, name);
            // Cuts the folder off the front, which relies on the path starting with the text
            // typesFolder returned, separator included.
            fileName = path.substr(folder.size());
            const std::optional<std::string_view> bytes = buffer.read(path, FileText::kMaxBytes);
            if (!bytes) {
                output.out += fileName + ": файла нет\n";
                ++missing;
                continue;
            }
            const SaveCheck check = checkSave(*bytes);
            // Counted only after checkSave has returned, so a table that fails there is counted as
            // failed and not as read.
            ++read;
            output.out += fileName + ": " + counted(static_cast<std::size_t>(check.rows), "строка", "строки", "строк") +
                          ", " + counted(static_cast<std::size_t>(check.columns), "столбец", "столбца", "столбцов");
            if (check.saveChanges()) {
                output.out += "; сохранение изменит: " + changesOf(check);
                ++changed;
            }
            output.out += "\n";
        } catch (const Error& error) {
            // On the error stream, where scripts look for problems; the list
            // still names the table.
            output.out += fileName + ": не прочитать\n";
            output.err += std::string(kProgramName) + ": " + fileName + ": " + error.what() + "\n";
            ++failed;
        }
    }
    output.out += "Итог: " + counted(read, "таблица прочитана", "таблицы прочитаны", "таблиц прочитано") +
                  ", " + counted(missing, "файла нет", "файлов нет", "файлов нет");
    if (failed > 0)
        output.out += ", " + counted(failed, "не прочитать", "не прочитать", "не прочитать");
    output.out += changed > 0 ? "; сохранение изменит " + counted(changed, "таблицу", "таблицы", "таблиц") + ".\n"
                              : "; сохранение не изменит ни одной.\n";
    // Trouble outranks changes: one unreadable table and three changed ones give 2, not 1.
    if (failed > 0)
        return kExitTrouble;
    return changed > 0 ? kExitFound : kExitOk;
}

// The matcher for find's TEXT (`query` its Windows-1251 bytes). A bad
// expression is said as a compiler says a fault: the message, then the text
// with a mark under the place.
CellMatcher matcherFor(const std::string& query, const std::string& text, const Arguments& args)
{
    try {
        return CellMatcher(query, SearchOptions{args.matchCase, args.wholeCell, args.regex});
    } catch (const RegexError& error) {
        // One byte of the query is one character of the text.
        const std::string before = cp1251ToUtf8(std::string_view(query).substr(0, error.offset()));
        // Counts characters, not bytes, by skipping UTF-8 continuation bytes (10xxxxxx). A fault
        // at offset 3 after "абв" has six bytes before it but a width of 3.
        std::size_t width = 0;
        for (const char c : before)
            width += (static_cast<unsigned char>(c) & 0xC0) != 0x80 ? 1 : 0;
        // The text and the mark are both indented by two spaces, so the mark stays under its
        // character.
        throw Error(std::string(error.what()) + "\n  " + text + "\n  " + std::string(width, ' ') + "^");
    }
}

int runFind(const std::string& folderArg, const std::string& text, const Arguments& args, Output& output)
{
    const std::string folder = typesFolder(folderArg);
    if (text.empty())
        throw Error("ТЕКСТ для поиска пуст");
    // The query must be in the encoding of the tables; a character without a Windows-1251 byte is
    // refused here instead of being searched for in some other form.
    const std::optional<std::string> query = utf8ToCp1251(text);
    if (!query)
        throw Error("в тексте «" + text + "» есть знаки, которых нет в кодировке таблиц (Windows-1251)");

    FolderSearchRequest request{matcherFor(*query, text, args), {}, {}, {}};
    // The largest possible cap, so that the limit does not cut the list a script reads.
    request.cap = std::numeric_limits<std::size_t>::max();
    std::vector<TableFailure> failures;
    for (int table = 0; table < kTypeCount; ++table) {
        try {
            request.files[table] = tableFilePath(folder, kTypeCatalogue[table].name);
        } catch (const Error& error) {
            // A path that cannot be made is kept as a failure, and the search still runs over the
            // other tables.
            failures.push_back(TableFailure{table, error.what()});
        }
    }
    // Nothing sets this flag, so a search from the command line is not interrupted through it.
    const std::atomic<bool> stop{false};
    const FolderSearchResult result = searchFolder(request, nullptr, stop);
    failures.insert(failures.end(), result.failures.begin(), result.failures.end());

    for (const FolderMatch& match : result.matches) {
        // The text is escaped, so a tab or line end inside a cell cannot add a field or a line to
        // the output.
        output.out += std::string(match.tableName()) + "\t" + std::to_string(match.row) + "\t" +
                      std::to_string(match.col) + "\t" + escapedText(match.text) + "\n";
    }
    for (const TableFailure& failure : failures)
        output.err += std::string(kProgramName) + ": " + std::string(kTypeCatalogue[failure.table].name) +
                      ": " + failure.message + "\n";
    if (request.matcher.holdsSeparator())
        output.err += "Ни одна ячейка не содержит «;», CR или LF: они разделяют ячейки и строки.\n";
    std::size_t tables = 0;
    // Counts the places where the table changes from one match to the next: tables 3, 3, 7 give 2.
    // This needs the matches of one table to stand together.
    for (std::size_t i = 0; i < result.matches.size(); ++i)
        tables += i == 0 || result.matches[i].table != result.matches[i - 1].table ? 1 : 0;
    output.err += result.total == 0 ? std::string("Совпадений нет.\n")
                                    : "Найдено " + counted(result.total, "совпадение", "совпадения", "совпадений") +
                                          " в " + counted(tables, "таблице", "таблицах", "таблицах") + ".\n";
    // Matches already listed stay in the output, but one failed table makes the exit code 2.
    if (!failures.empty())
        return kExitTrouble;
    // The reverse of check: here 1 means that nothing was found.
    return result.total > 0 ? kExitOk : kExitFound;
}

}  // namespace

int runCli(const std::vector<std::string>& args, Output& output)
{
    Arguments parsed;
    // Parsing has its own try, so the hint to --help follows only a wrong command line and not a
    // failure of the command.
    try {
        parsed = parseArguments(args);
    } catch (const Error& error) {
        output.err += std::string(kProgramName) + ": " + error.what() + "\nПодробнее: " + kProgramName + " --help\n";
        return kExitTrouble;
    }
    if (parsed.help) {
        output.out += helpText();
        return kExitOk;
    }
    if (parsed.version) {
        output.out += std::string(kProgramName) + " " + VT_VERSION + "\n";
        return kExitOk;
    }
    // parseArguments has already checked the command's name and number of words, so the indexes
    // below exist and the last return can only be find.
    try {
        if (parsed.command == "check")
            return runCheck(parsed.words[0], output);
        if (parsed.command == "lint")
            return runLint(parsed.words, output);
        if (parsed.command == "diff")
            return runDiff(parsed.words[0], parsed.words[1], output);
        if (parsed.command == "show")
            return runShow(parsed.words[0], output);
        return runFind(parsed.words[0], parsed.words[1], parsed, output);
    } catch (const Error& error) {
        output.err += std::string(kProgramName) + ": " + error.what() + "\n";
    } catch (const std::bad_alloc&) {
        output.err += std::string(kProgramName) + ": не хватило памяти\n";
    }
    // Both catches fall through to here, so a command cut short ends with the trouble code.
    return kExitTrouble;
}

}  // namespace vt::cli
