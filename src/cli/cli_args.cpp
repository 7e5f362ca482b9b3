/*
 * Takes the command line apart in two steps and holds the help text. The first step sorts each
 * argument into an option, the command or one of its words; the second checks the result against a
 * table of commands. The checks wait until all arguments are read, because options may stand
 * before or after the words they go with. A fault is thrown as an Error whose message the caller
 * shows.
 */
#include "cli/cli_args.h"

#include "table/errors.h"

namespace vt::cli {

namespace {

// A command, the least and the most words it takes, and what it says
// when it gets too few.
struct Command {
    const char* name;
    // Both limits are inclusive; equal values ask for an exact number of words.
    std::size_t least;
    std::size_t most;
    const char* tooFew;
};

// The largest size_t: no number of words exceeds it, so the check for a surplus word never fires
// for such a command.
constexpr std::size_t kAny = static_cast<std::size_t>(-1);

// A new command needs a row here, its name in the two messages of parseArguments that list the
// commands, a branch in runCli and its lines in helpText.
constexpr Command kCommands[] = {
    {"check", 1, 1, "команде check нужна ПАПКА"},
    {"find", 2, 2, "команде find нужны ПАПКА и ТЕКСТ"},
    {"lint", 1, kAny, "команде lint нужна ПАПКА или ФАЙЛ"},
    {"diff", 2, 2, "команде diff нужны СТАРЫЙ и НОВЫЙ файлы"},
    {"show", 1, 1, "команде show нужен ФАЙЛ"},
};

// Compares the whole name, case included. The pointer leads into the constant table and stays
// valid; nullptr means no such command.
const Command* commandNamed(const std::string& name)
{
    for (const Command& command : kCommands)
        if (name == command.name)
            return &command;
    return nullptr;
}

}  // namespace

Arguments parseArguments(const std::vector<std::string>& args)
{
    Arguments parsed;
    bool optionsEnded = false;
    for (const std::string& arg : args) {
        // Only the first "--" is swallowed. In "find types -- --" the second one is a word, so the
        // text searched for is "--".
        if (!optionsEnded && arg == "--") {
            optionsEnded = true;
        } else if (!optionsEnded && (arg == "-h" || arg == "--help")) {
            parsed.help = true;
        } else if (!optionsEnded && arg == "--version") {
            parsed.version = true;
        } else if (!optionsEnded && arg == "--case") {
            parsed.matchCase = true;
        } else if (!optionsEnded && arg == "--whole") {
            parsed.wholeCell = true;
        } else if (!optionsEnded && arg == "--regex") {
            parsed.regex = true;
        } else if (!optionsEnded && arg.size() > 1 && arg[0] == '-') {
            // Thrown at once, so an unknown option is an error even next to --help. A lone "-" is
            // too short to get here and counts as a word.
            throw Error("неизвестный параметр «" + arg + "»");
        } else if (parsed.command.empty()) {
            // The first argument that is no option becomes the command, even after "--".
            parsed.command = arg;
        } else {
            parsed.words.push_back(arg);
        }
    }
    // Returns before the checks, so "find --help" works without a folder or a text. The command
    // and words may then be incomplete and must not be relied on.
    if (parsed.help || parsed.version)
        return parsed;
    if (parsed.command.empty())
        throw Error("не указана команда: check, find, lint, diff или show");
    const Command* command = commandNamed(parsed.command);
    if (command == nullptr)
        throw Error("неизвестная команда «" + parsed.command + "»: есть check, find, lint, diff и show");
    // These three flags would have no effect on other commands, so they are refused there rather
    // than silently ignored.
    if (parsed.command != "find" && (parsed.matchCase || parsed.wholeCell || parsed.regex))
        throw Error("параметры --case, --whole и --regex относятся только к команде find");
    if (parsed.words.size() < command->least)
        throw Error(command->tooFew);
    // The first surplus word sits at index most: "check a b" has a most of 1, and words[1] is "b".
    if (parsed.words.size() > command->most)
        throw Error("лишнее слово «" + parsed.words[command->most] + "»");
    return parsed;
}

std::string helpText()
{
    // Starting with a std::string makes each + join text; two plain literals cannot be added. The
    // number 47 in the text is written by hand and does not follow kTypeCount.
    return std::string("Использование: ") + kProgramName + " check ПАПКА\n"
           "       " + kProgramName + " find ПАПКА ТЕКСТ [--case] [--whole] [--regex]\n"
           "       " + kProgramName + " lint ПАПКА|ФАЙЛ...\n"
           "       " + kProgramName + " diff СТАРЫЙ НОВЫЙ\n"
           "       " + kProgramName + " show ФАЙЛ\n"
           "\n"
           "Проверяет таблицы типов, ищет в них текст, сравнивает и показывает их,\n"
           "не открывая редактор.\n"
           "\n"
           "Команды:\n"
           "  check ПАПКА       перечисляет 47 таблиц папки: строки, столбцы и то, что\n"
           "                    изменит сохранение в редакторе: концы строк не CR LF,\n"
           "                    нет перевода строки в конце файла, байты, которых не\n"
           "                    удержит ни одна ячейка\n"
           "  find ПАПКА ТЕКСТ  печатает таблицу, строку, столбец и текст каждой ячейки,\n"
           "                    где есть ТЕКСТ (через табуляцию, по строке на ячейку);\n"
           "                    в тексте ячейки табуляция, NUL, CR и LF записаны как\n"
           "                    \\t, \\0, \\r и \\n, а обратная косая черта — как \\\\\n"
           "  lint ПАПКА|ФАЙЛ...\n"
           "                    ищет ячейки, которые выбиваются из своего столбца:\n"
           "                    «12,5» среди целых чисел, буква «О» вместо нуля, пробел\n"
           "                    по краям, повтор в первом столбце; по строке на\n"
           "                    замечание: ФАЙЛ:СТРОКА:СТОЛБЕЦ: причина (строки и\n"
           "                    столбцы — как в строке состояния редактора). В ПАПКЕ\n"
           "                    проверяются те из 47 таблиц, что в ней есть\n"
           "  diff СТАРЫЙ НОВЫЙ сравнивает таблицы ячейка за ячейкой, как редактор:\n"
           "                    изменённые ячейки (было и стало), добавленные и\n"
           "                    удалённые строки\n"
           "  show ФАЙЛ         печатает таблицу в UTF-8, по строке файла на строку,\n"
           "                    поля как есть (для git diff: textconv)\n"
           "\n"
           "Параметры:\n"
           "  --case            различать заглавные и строчные буквы (find)\n"
           "  --whole           ячейка должна совпасть с ТЕКСТОМ целиком (find)\n"
           "  --regex           ТЕКСТ — регулярное выражение (PCRE): оно применяется к\n"
           "                    каждой ячейке отдельно, ^ и $ — её начало и конец;\n"
           "                    ошибка в выражении — код выхода 2 (find)\n"
           "  -h, --help        показать эту справку и выйти\n"
           "      --version     показать версию и выйти\n"
           "  --                дальше только слова: для ТЕКСТА, который начинается с «-»\n"
           "\n"
           "Найденное печатается в стандартный вывод, ошибки и итог — в поток ошибок.\n"
           "\n"
           "Коды выхода:\n"
           "  0  check: сохранение не изменит ни одной таблицы; find: найдено;\n"
           "     lint: замечаний нет; diff: отличий нет; show: напечатано\n"
           "  1  check: сохранение изменит таблицу; find: ничего не найдено;\n"
           "     lint: есть замечания; diff: таблицы различаются\n"
           "  2  ошибка в командной строке, нет папки или файла, таблицу не прочитать,\n"
           "     вывод не записать\n";
}

}  // namespace vt::cli
