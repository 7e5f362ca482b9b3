/*
 * Decides whether a text may go into a cell and words the reason when it may not; an empty result
 * means it may. The check for a paste looks for a block of cells first and leaves the rest to
 * cellRefusal.
 */
#include "ui/grid/cell_input.h"

#include "ui/grid/cp1251.h"

namespace vt::ui {

namespace {

QString codePoint(const QString& character)
{
    // A character beyond U+FFFF takes two QChars, so D83D DE00 gives U+1F600; `character` must not
    // be empty.
    const char32_t code = character.size() == 2
        ? QChar::surrogateToUcs4(character.at(0), character.at(1))
        : character.at(0).unicode();
    return QStringLiteral("U+%1").arg(static_cast<uint>(code), 4, 16, QLatin1Char('0')).toUpper();
}

}  // namespace

QString cellRefusal(const QString& text)
{
    if (text.contains(u';'))
        return QStringLiteral("Символ «;» нельзя вписать в ячейку: в файле таблицы он разделяет поля.");
    if (text.contains(u'\r') || text.contains(u'\n'))
        return QStringLiteral("Перевод строки нельзя вписать в ячейку: в файле таблицы он разделяет "
                              "строки.");
    const QString outside = firstCharOutsideCp1251(text);
    if (!outside.isEmpty())
        return QStringLiteral("Символ «%1» (%2) нельзя вписать в ячейку: его нет в кодировке "
                              "Windows-1251, в которой хранятся таблицы.")
            .arg(outside, codePoint(outside));
    return {};
}

QString editorPasteRefusal(const QString& text)
{
    // Tested before cellRefusal, so a line break here gets the advice about pasting a block.
    if (text.contains(u'\t') || text.contains(u'\r') || text.contains(u'\n'))
        return QStringLiteral("Текст не вставлен в ячейку: в нём табуляция или перевод строки, то есть "
                              "несколько ячеек. Закройте редактор ячейки (Enter) и вставьте блок в "
                              "таблицу.");
    return cellRefusal(text);
}

}  // namespace vt::ui
