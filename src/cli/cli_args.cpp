#include "cli/cli_args.h"

#include "table/errors.h"

namespace vt::cli {

namespace {

std::size_t wordsOf(const std::string& command)
{
    return command == "find" ? 2 : 1;
}

}  // namespace

Arguments parseArguments(const std::vector<std::string>& args)
{
    Arguments parsed;
    bool optionsEnded = false;
    for (const std::string& arg : args) {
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
        } else if (!optionsEnded && arg.size() > 1 && arg[0] == '-') {
            throw Error("неизвестный параметр «" + arg + "»");
        } else if (parsed.command.empty()) {
            parsed.command = arg;
        } else {
            parsed.words.push_back(arg);
        }
    }
    if (parsed.help || parsed.version)
        return parsed;
    if (parsed.command.empty())
        throw Error("не указана команда: check или find");
    if (parsed.command != "check" && parsed.command != "find")
        throw Error("неизвестная команда «" + parsed.command + "»: есть check и find");
    if (parsed.command == "check" && (parsed.matchCase || parsed.wholeCell))
        throw Error("параметры --case и --whole относятся только к команде find");
    const std::size_t wanted = wordsOf(parsed.command);
    if (parsed.words.size() < wanted)
        throw Error(parsed.command == "find" ? "команде find нужны ПАПКА и ТЕКСТ"
                                             : "команде check нужна ПАПКА");
    if (parsed.words.size() > wanted)
        throw Error("лишнее слово «" + parsed.words[wanted] + "»");
    return parsed;
}

std::string helpText()
{
    return std::string("Использование: ") + kProgramName + " check ПАПКА\n"
           "       " + kProgramName + " find ПАПКА ТЕКСТ [--case] [--whole]\n"
           "\n"
           "Проверяет таблицы типов в папке types и ищет в них текст, не открывая редактор.\n"
           "\n"
           "Команды:\n"
           "  check ПАПКА       перечисляет 47 таблиц папки: строки, столбцы и то, что\n"
           "                    изменит сохранение в редакторе: концы строк не CR LF,\n"
           "                    нет перевода строки в конце файла, байты, которых не\n"
           "                    удержит ни одна ячейка\n"
           "  find ПАПКА ТЕКСТ  печатает таблицу, строку, столбец и текст каждой ячейки,\n"
           "                    где есть ТЕКСТ (через табуляцию, по строке на ячейку)\n"
           "\n"
           "Параметры:\n"
           "  --case            различать заглавные и строчные буквы\n"
           "  --whole           ячейка должна совпасть с ТЕКСТОМ целиком\n"
           "  -h, --help        показать эту справку и выйти\n"
           "      --version     показать версию и выйти\n"
           "  --                дальше только слова: для ТЕКСТА, который начинается с «-»\n"
           "\n"
           "Коды выхода:\n"
           "  0  check: сохранение не изменит ни одной таблицы; find: найдено\n"
           "  1  check: сохранение изменит таблицу; find: ничего не найдено\n"
           "  2  ошибка в командной строке, нет папки или таблицу не прочитать\n";
}

}  // namespace vt::cli
