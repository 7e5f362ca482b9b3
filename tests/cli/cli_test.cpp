/*
 * Runs the command line tool's entry point inside the test process on small tables written to
 * temporary folders, and compares its exit status, standard output and error text. Arguments and
 * output are UTF-8, while the files hold Windows-1251 bytes, so expected text and file bytes
 * differ for the same word. Printed rows count from 1 and columns from 0. The middle status,
 * kExitFound, depends on the command: a save would change something for check, no match for find,
 * findings for lint, differences for diff. kExitTrouble covers wrong arguments and input that
 * cannot be read.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "cli/cli.h"
#include "table/temp_dir.h"

namespace vt::cli {
namespace {

using test::TempDir;
using test::writeBytes;

struct CliRun {
    int status;
    Output output;
};

// The braces value-initialise the status, and runCli fills the output through the reference it is
// given, so each call starts with empty texts and nothing carries over between two runs in one
// test.
CliRun run(const std::vector<std::string>& args)
{
    CliRun r{};
    r.status = runCli(args, r.output);
    return r;
}

// The line of `table` in check's list.
std::string lineOf(const std::string& out, const std::string& table)
{
    // The leading line break ties the match to the start of a line, so a table name inside a
    // message is not taken for its entry. The first line has no break before it and is tested
    // apart: rfind from position 0 succeeds only when the text begins with the name.
    const auto at = out.find("\n" + table + ".txt:");
    const auto from = out.rfind(table + ".txt:", 0) == 0 ? 0 : at == std::string::npos ? at : at + 1;
    if (from == std::string::npos)
        return {};
    // On a last line without a break, find gives npos and the difference is still larger than what
    // remains, so substr stops at the end of the text.
    return out.substr(from, out.find('\n', from) - from);
}

TEST(CliCheck, ListsEveryTableAndPassesAFolderThatSavesUnchanged)
{
    TempDir dir;
    // The widest line sets the column count: a, b and c make 3 columns though the second line has
    // only 2 fields. The separator that ends a line opens no further column.
    writeBytes(dir.file("TShips.txt"), "a;b;c;\r\nd;e;\r\n");
    writeBytes(dir.file("TLaser.txt"), "");
    const CliRun r = run({"check", dir.path()});
    EXPECT_EQ(r.status, kExitOk) << r.output.out << r.output.err;
    EXPECT_EQ(lineOf(r.output.out, "TShips"), "TShips.txt: 2 строки, 3 столбца");
    // As the grid shows it: an empty file is one empty row.
    EXPECT_EQ(lineOf(r.output.out, "TLaser"), "TLaser.txt: 1 строка, 1 столбец");
    EXPECT_EQ(lineOf(r.output.out, "TSuns"), "TSuns.txt: файла нет");
    // The summary counts the whole catalogue: 2 tables read and 45 absent make 47 names. A table
    // added to the catalogue changes the second number here.
    EXPECT_NE(r.output.out.find("Итог: 2 таблицы прочитаны, 45 файлов нет; сохранение не изменит ни одной."),
              std::string::npos);
}

TEST(CliCheck, NamesWhatASaveWouldChangeAndFails)
{
    struct Case {
        const char* name;
        std::string bytes;
        std::string changes;
    };
    // Each text differs from what a save writes only in its line ends. In the last case a ends in
    // LF, b in CR and c in nothing, so all three remarks appear, in the order LF, CR, final break.
    const Case cases[] = {
        {"LF ends", "a;\nb;\nc;\r\n", "2 конца строки LF вместо CR LF"},
        {"CR ends", "a;\rb;\r\n", "1 конец строки CR вместо CR LF"},
        {"no final break", "a;\r\nb;", "нет перевода строки в конце файла"},
        {"all at once", "a;\nb;\rc;", "1 конец строки LF вместо CR LF, 1 конец строки CR вместо CR LF, "
                                      "нет перевода строки в конце файла"},
    };
    for (const Case& c : cases) {
        TempDir dir;
        writeBytes(dir.file("TShips.txt"), "x;\r\n");
        writeBytes(dir.file("TGates.txt"), c.bytes);
        const CliRun r = run({"check", dir.path()});
        EXPECT_EQ(r.status, kExitFound) << c.name;
        // Cuts off the row and column counts and compares only the remark about saving. Were the
        // separator missing, npos + 2 would wrap to 1 and the comparison would fail on nearly the
        // whole line; an empty line would make substr throw, which also fails the test.
        EXPECT_EQ(lineOf(r.output.out, "TGates").substr(lineOf(r.output.out, "TGates").find("; ") + 2),
                  "сохранение изменит: " + c.changes)
            << c.name;
        // The table beside it already has CR LF ends, so its line carries no remark and the
        // summary counts 1 table, not 2.
        EXPECT_EQ(lineOf(r.output.out, "TShips"), "TShips.txt: 1 строка, 1 столбец") << c.name;
        EXPECT_NE(r.output.out.find("сохранение изменит 1 таблицу."), std::string::npos) << c.name;
    }
}

TEST(CliCheck, ATableThatCannotBeReadOrAMissingFolderIsTrouble)
{
    TempDir dir;
    // A folder under the table's file name exists but cannot be read as a file, whatever rights
    // the user running the test has. That keeps this case apart from a missing file, which is no
    // trouble.
    std::filesystem::create_directory(test::fsPath(dir.file("TShips.txt")));
    const CliRun r = run({"check", dir.path()});
    EXPECT_EQ(r.status, kExitTrouble);
    // Listed as a table, told why on the error stream, where scripts look.
    EXPECT_EQ(lineOf(r.output.out, "TShips"), "TShips.txt: не прочитать");
    EXPECT_EQ(r.output.err.rfind("vantor-types-cli: TShips.txt: ", 0), 0u) << r.output.err;

    // A missing folder ends the command before any table is listed, hence the empty standard
    // output below.
    const CliRun none = run({"check", dir.file("нет такой")});
    EXPECT_EQ(none.status, kExitTrouble);
    EXPECT_NE(none.output.err.find("папка «" + dir.file("нет такой") + "» не найдена"), std::string::npos);
    EXPECT_TRUE(none.output.out.empty());
}

// The two files share one word in different letter case, once as a whole cell and once as part of
// a cell. The searches below depend on these exact positions, so a changed cell here changes the
// expected rows and columns in several tests.
class CliFind : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Cell text is Windows-1251: "Лазер" and "лазер".
        writeBytes(dir.file("TShips.txt"), "Ship;\xCB\xE0\xE7\xE5\xF0;\r\nbig ship;x;\r\n");
        writeBytes(dir.file("TLaser.txt"), "\xEB\xE0\xE7\xE5\xF0 2;-5;\r\n");
    }
    TempDir dir;
};

TEST_F(CliFind, PrintsTableRowColumnAndTheCellInUtf8)
{
    // Neither cell is written in capitals, so both hits rely on Cyrillic case folding, and the one
    // in "лазер 2" on matching part of a cell by default.
    const CliRun r = run({"find", dir.path(), "ЛАЗЕР"});
    EXPECT_EQ(r.status, kExitOk) << r.output.err;
    EXPECT_EQ(r.output.out, "TLaser\t1\t0\tлазер 2\nTShips\t1\t1\tЛазер\n");
    EXPECT_EQ(r.output.err, "Найдено 2 совпадения в 2 таблицах.\n");
}

TEST_F(CliFind, CaseAndWholeCellNarrowTheSearch)
{
    struct Case {
        std::vector<std::string> args;
        std::string out;
    };
    // Options are accepted before or after the text. With --case, "ship" misses "Ship" and leaves
    // only "big ship"; with --whole it is the reverse. The "--" ends the options, so "-5" is taken
    // as text to find. In the last case the first alternative covers only part of "big ship", so a
    // whole-cell match has to come from the second.
    const Case cases[] = {
        {{"ship", "--case"}, "TShips\t2\t0\tbig ship\n"},
        {{"--whole", "ship"}, "TShips\t1\t0\tShip\n"},
        {{"Лазер", "--case", "--whole"}, "TShips\t1\t1\tЛазер\n"},
        {{"--", "-5"}, "TLaser\t1\t1\t-5\n"},
        {{"--regex", "^ЛАЗЕР( \\d)?$"}, "TLaser\t1\t0\tлазер 2\nTShips\t1\t1\tЛазер\n"},
        {{"--regex", "--case", "^л"}, "TLaser\t1\t0\tлазер 2\n"},
        {{"--regex", "--whole", "ship|big ship"}, "TShips\t1\t0\tShip\nTShips\t2\t0\tbig ship\n"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = {"find", dir.path()};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const CliRun r = run(args);
        EXPECT_EQ(r.status, kExitOk) << c.args[0];
        EXPECT_EQ(r.output.out, c.out) << c.args[0];
    }
}

TEST_F(CliFind, NothingFoundOrATextWithoutBytesIsSaid)
{
    const CliRun none = run({"find", dir.path(), "лазерный"});
    // Here kExitFound means that nothing matched, since a successful find returns kExitOk.
    EXPECT_EQ(none.status, kExitFound);
    EXPECT_EQ(none.output.out, "");
    EXPECT_EQ(none.output.err, "Совпадений нет.\n");

    // This character has no byte in Windows-1251, so no cell could ever hold it; that is reported
    // as trouble instead of as an ordinary miss.
    const CliRun foreign = run({"find", dir.path(), "中"});
    EXPECT_EQ(foreign.status, kExitTrouble);
    EXPECT_NE(foreign.output.err.find("Windows-1251"), std::string::npos);
}

TEST_F(CliFind, ABadExpressionIsSaidWithWhereItBreaks)
{
    const CliRun r = run({"find", dir.path(), "--regex", "лазер_[0-3"});
    EXPECT_EQ(r.status, kExitTrouble);
    EXPECT_EQ(r.output.out, "");
    // The caret is placed by characters, not UTF-8 bytes: 2 spaces of indent plus the 10
    // characters of the expression give 12 spaces. Counting bytes would push it 5 further right,
    // as each of the 5 Cyrillic letters takes two.
    EXPECT_EQ(r.output.err, "vantor-types-cli: Ошибка в регулярном выражении (в конце выражения): не закрыта "
                            "скобка «[».\n  лазер_[0-3\n            ^\n");
    const CliRun stray = run({"find", dir.path(), "--regex", "а)б"});
    EXPECT_NE(stray.output.err.find("(знак 2)"), std::string::npos) << stray.output.err;
    EXPECT_NE(stray.output.err.find("\n  а)б\n   ^\n"), std::string::npos) << stray.output.err;
}

TEST(CliFindOutput, TabsNulsAndBackslashesInACellAreEscaped)
{
    TempDir dir;
    // The length is passed because the text holds a NUL, at which a string built from the bare
    // literal would end.
    writeBytes(dir.file("TShips.txt"), std::string("key\ta;key\\b;key\0c;\r\n", 21));
    const CliRun r = run({"find", dir.path(), "key"});
    EXPECT_EQ(r.status, kExitOk) << r.output.err;
    // Output fields are parted by tabs, so a raw tab in a cell would look like one more field. The
    // backslash is doubled to keep a real one distinct from an escape.
    EXPECT_EQ(r.output.out, "TShips\t1\t0\tkey\\ta\nTShips\t1\t1\tkey\\\\b\nTShips\t1\t2\tkey\\0c\n");
}

// A typo among the ships' prices, a Cyrillic "О" among the lasers' levels.
class CliLint : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string ships = "2;14;\r\n";
        std::string lasers = "1;8;\r\n";
        for (int i = 0; i < 12; ++i) {
            ships += "ship_" + std::to_string(i) + ";" + (i == 4 ? "12,5" : std::to_string(100 + i)) + ";\r\n";
            lasers += "laser_" + std::to_string(i) + ";" + (i == 7 ? std::string("1\xCE") : std::to_string(i)) + ";\r\n";
        }
        writeBytes(dir.file("TShips.txt"), ships);
        writeBytes(dir.file("TLaser.txt"), lasers);
        writeBytes(clean.file("TSuns.txt"), "sun_0;1;\r\nsun_1;2;\r\n");
    }
    TempDir dir;
    TempDir clean;
};

TEST_F(CliLint, PrintsFileRowColumnAndReasonOfEachFinding)
{
    const CliRun folder = run({"lint", dir.path()});
    EXPECT_EQ(folder.status, kExitFound);
    EXPECT_EQ(folder.output.out,
              dir.path() + "TLaser.txt:9:1: в столбце 1 целые числа, здесь «1О» (кириллическая буква «О», а не цифра 0)\n" +
              dir.path() + "TShips.txt:6:1: в столбце 1 целые числа, здесь «12,5» (запятая вместо точки)\n");
    EXPECT_EQ(folder.output.err, "2 замечания в 2 таблицах.\n");

    // Files can be named instead of a folder; the one without findings adds no line, and a single
    // finding in the other decides the status.
    const CliRun files = run({"lint", dir.file("TShips.txt"), clean.file("TSuns.txt")});
    EXPECT_EQ(files.status, kExitFound);
    EXPECT_EQ(files.output.out, dir.file("TShips.txt") + ":6:1: в столбце 1 целые числа, здесь «12,5» (запятая вместо точки)\n");
}

TEST_F(CliLint, NothingFoundOrAFileMissing)
{
    const CliRun none = run({"lint", clean.path()});
    EXPECT_EQ(none.status, kExitOk);
    EXPECT_EQ(none.output.out, "");
    EXPECT_EQ(none.output.err, "Замечаний нет.\n");

    // A missing file does not hold back the findings of the others, but its status outranks
    // theirs.
    const CliRun missing = run({"lint", dir.file("TShips.txt"), clean.file("TGates.txt")});
    EXPECT_EQ(missing.status, kExitTrouble);
    EXPECT_NE(missing.output.out.find("TShips.txt:6:1: "), std::string::npos);
    EXPECT_NE(missing.output.err.find("файла «" + clean.file("TGates.txt") + "» нет"), std::string::npos);
}

TEST(CliDiff, ChangedCellsAddedAndDeletedRowsPairedAsTheEditorDoes)
{
    TempDir dir;
    writeBytes(dir.file("old.txt"), "1;3;\r\nship_a;10;x;\r\nship_b;20;y;\r\nship_c;30;z;\r\n");
    // ship_b gone, ship_c changed in a cell, ship_d new, a tab in a cell.
    writeBytes(dir.file("new.txt"), "1;3;\r\nship_a;10;x;\r\nship_c;31;z;\r\nship_d;40;a\tb;\r\n");
    const CliRun r = run({"diff", dir.file("old.txt"), dir.file("new.txt")});
    EXPECT_EQ(r.status, kExitFound) << r.output.err;
    EXPECT_EQ(r.output.out, dir.file("old.txt") + ":3: удалена строка «ship_b;20;y;»\n" +
                                dir.file("new.txt") + ":3:1: было «30», стало «31»\n" +
                                dir.file("new.txt") + ":4: добавлена строка «ship_d;40;a\\tb;»\n");
    EXPECT_EQ(r.output.err, "3 отличия.\n");

    const CliRun same = run({"diff", dir.file("old.txt"), dir.file("old.txt")});
    EXPECT_EQ(same.status, kExitOk);
    EXPECT_EQ(same.output.out, "");

    const CliRun missing = run({"diff", dir.file("old.txt"), dir.file("gone.txt")});
    EXPECT_EQ(missing.status, kExitTrouble);
    EXPECT_NE(missing.output.err.find("gone.txt» нет"), std::string::npos);
}

TEST(CliShow, PrintsEachLineInUtf8WithItsFieldsAsTheyAre)
{
    TempDir dir;
    // "Оса" in Windows-1251; a line with LF only, a last one without an end.
    writeBytes(dir.file("TMissiles.txt"), "1;5;\r\nm_0;\xCE\xF1\xE0;421;\t;\nm_1; x ;");
    const CliRun r = run({"show", dir.file("TMissiles.txt")});
    EXPECT_EQ(r.status, kExitOk);
    // Every line comes out with a single LF, including the last one that had no end. Unlike find,
    // show leaves the tab and the spaces around x as they are.
    EXPECT_EQ(r.output.out, "1;5;\nm_0;Оса;421;\t;\nm_1; x ;\n");
    EXPECT_EQ(run({"show", dir.file("none.txt")}).status, kExitTrouble);
}

TEST(CliArgs, HelpVersionAndWrongCommandLines)
{
    const CliRun help = run({"--help"});
    EXPECT_EQ(help.status, kExitOk);
    EXPECT_EQ(help.output.out.rfind("Использование: vantor-types-cli check ПАПКА\n", 0), 0u);
    // A request for help wins over the folder and text that find lacks here.
    EXPECT_EQ(run({"find", "-h"}).output.out, help.output.out);
    EXPECT_EQ(run({"--version"}).output.out.rfind("vantor-types-cli ", 0), 0u);

    struct Case {
        std::vector<std::string> args;
        std::string message;
    };
    // Each message concerns the words themselves, so the names a, b and x need no files behind
    // them. Nothing may reach standard output, where a script would take it for results.
    const Case cases[] = {
        {{}, "не указана команда"},
        {{"open", "x"}, "неизвестная команда «open»"},
        {{"check"}, "команде check нужна ПАПКА"},
        {{"find", "x"}, "команде find нужны ПАПКА и ТЕКСТ"},
        {{"check", "a", "b"}, "лишнее слово «b»"},
        {{"find", "a", "b", "--all"}, "неизвестный параметр «--all»"},
        {{"check", "a", "--case"}, "только к команде find"},
        {{"lint"}, "команде lint нужна ПАПКА или ФАЙЛ"},
        {{"lint", "a", "--whole"}, "только к команде find"},
        {{"diff", "a"}, "команде diff нужны СТАРЫЙ и НОВЫЙ"},
        {{"show", "a", "b"}, "лишнее слово «b»"},
    };
    for (const Case& c : cases) {
        const CliRun r = run(c.args);
        EXPECT_EQ(r.status, kExitTrouble) << c.message;
        EXPECT_NE(r.output.err.find(c.message), std::string::npos) << r.output.err;
        EXPECT_NE(r.output.err.find("Подробнее: vantor-types-cli --help"), std::string::npos);
        EXPECT_TRUE(r.output.out.empty());
    }
}

}  // namespace
}  // namespace vt::cli
