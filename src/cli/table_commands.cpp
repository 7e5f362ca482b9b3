/*
 * Carries out table commands and turns their outcome into text and an exit status. Results are
 * appended to output.out and a closing summary, where there is one, to output.err; nothing is
 * printed here, so both strings hold the whole outcome before it is written. runLint catches an
 * Error per table and goes on, while runDiff and runShow let it pass to their caller. The findings
 * and differences come from TableLint and TableComparison, and the code here lays them out as
 * lines.
 */
#include "cli/table_commands.h"

#include "cli/cli_args.h"
#include "cli/cli_files.h"
#include "table/cell_table.h"
#include "table/cp1251_text.h"
#include "table/errors.h"
#include "table/file_text.h"
#include "table/russian_plural.h"
#include "table/table_comparison.h"
#include "table/table_lint.h"
#include "table/table_reader.h"
#include "workspace/table_files.h"
#include "workspace/type_catalogue.h"

namespace vt::cli {

namespace {

std::string counted(std::size_t n, const char* one, const char* few, const char* many)
{
    return std::to_string(n) + " " + russianPlural(n, one, few, many);
}

std::string problem(const std::string& text)
{
    return std::string(kProgramName) + ": " + text + "\n";
}

// The findings of the table `bytes` of file `path`, as lines; their number.
std::size_t lintTable(const std::string& path, const std::string& bytes, Output& output)
{
    // Lines are added once loading and checking have both finished, so a table that throws an
    // Error in either leaves no part of its findings in output.out.
    CellTable table;
    LoadTableCR(table, bytes);
    const TableLint lint(table);
    for (const LintFinding& finding : lint.findings())
        output.out += path + ":" + std::to_string(finding.row) + ":" + std::to_string(finding.col) + ": " +
                      finding.reason + "\n";
    return lint.findings().size();
}

}  // namespace

int runLint(const std::vector<std::string>& paths, Output& output)
{
    std::size_t findings = 0, tables = 0, failures = 0;
    // A folder of a mod holds the tables it changes, not every one: the
    // files it lacks are passed over. A file named on its own must be there.
    auto lintOne = [&](const std::string& path, bool mustExist) {
        try {
            // An empty optional stands for a file that a folder lacks: it counts neither as a
            // failure nor as a table with findings.
            const std::optional<std::string> bytes =
                mustExist ? std::optional<std::string>(readTableFile(path)) : readTableFileIfThere(path);
            if (!bytes)
                return;
            const std::size_t found = lintTable(path, *bytes, output);
            findings += found;
            // Counts tables with at least one finding, not tables read: three files with 2, 0 and
            // 5 findings give findings = 7 and tables = 2.
            tables += found > 0 ? 1 : 0;
        } catch (const Error& error) {
            output.err += problem(error.what());
            ++failures;
        }
    };
    for (const std::string& path : paths) {
        if (!isFolder(path)) {
            lintOne(path, true);
            continue;
        }
        const std::string folder = typesFolder(path);
        for (const TypeEntry& entry : kTypeCatalogue) {
            // lintOne catches what reading and checking throw; this one is for an Error from
            // building the path, so that one entry does not end the folder.
            try {
                lintOne(tableFilePath(folder, entry.name), false);
            } catch (const Error& error) {
                output.err += problem(error.what());
                ++failures;
            }
        }
    }
    // After «в» the noun has the same form for few and many, hence «таблицах» twice.
    output.err += findings == 0 ? std::string("Замечаний нет.\n")
                                : counted(findings, "замечание", "замечания", "замечаний") + " в " +
                                      counted(tables, "таблице", "таблицах", "таблицах") + ".\n";
    // A failure outranks findings: 7 findings and one unreadable table give kExitTrouble, since
    // the list may lack lines.
    if (failures > 0)
        return kExitTrouble;
    return findings > 0 ? kExitFound : kExitOk;
}

int runDiff(const std::string& oldPath, const std::string& newPath, Output& output)
{
    const FileText original(readTableFile(oldPath));
    CellTable table;
    LoadTableCR(table, readTableFile(newPath));
    const TableComparison comparison(table, original);
    using Kind = TableDifference::Kind;
    for (const TableDifference& d : comparison.differences()) {
        switch (d.kind) {
        case Kind::ChangedCell:
            output.out += newPath + ":" + std::to_string(d.row) + ":" + std::to_string(d.col) + ": было «" +
                          escapedText(d.oldText) + "», стало «" + escapedText(d.newText) + "»\n";
            break;
        case Kind::AddedRow:
            output.out += newPath + ":" + std::to_string(d.row) + ": добавлена строка «" + escapedText(d.newText) +
                          "»\n";
            break;
        case Kind::DeletedRow:
            // oldLine counts from 0, unlike row, which is printed as it is: oldLine 4 shows as 5.
            // The path is the old file's, since a deleted row has no place in the new one.
            output.out += oldPath + ":" + std::to_string(d.oldLine + 1) + ": удалена строка «" +
                          escapedText(d.oldText) + "»\n";
            break;
        }
    }
    const std::size_t count = comparison.differences().size();
    output.err += count == 0 ? std::string("Отличий нет.\n")
                             : counted(count, "отличие", "отличия", "отличий") + ".\n";
    return count > 0 ? kExitFound : kExitOk;
}

int runShow(const std::string& path, Output& output)
{
    const FileText text(readTableFile(path));
    for (int line = 0; line < text.lineCount(); ++line) {
        output.out += cp1251ToUtf8(text.line(line));
        output.out += '\n';
    }
    return kExitOk;
}

}  // namespace vt::cli
