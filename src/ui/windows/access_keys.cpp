/*
 * Rewrites a menu's captions just before it shows: the item texts are collected, one pass picks
 * the keys, and changed texts go back into the actions. Nothing is kept between openings but the
 * captions themselves.
 */
#include "ui/windows/access_keys.h"

#include <bitset>

#include <QAction>
#include <QMenu>

namespace vt::ui {

namespace {

// 0-9 are slots 0-9, A-Z (either case) slots 10-35; -1 for anything else.
int keySlot(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= '0' && u <= '9')
        return u - '0';
    if (u >= 'A' && u <= 'Z')
        return 10 + (u - 'A');
    if (u >= 'a' && u <= 'z')
        return 10 + (u - 'a');
    return -1;
}

void assignAccessKeys(QMenu* menu)
{
    // Separators are left out of both lists, so one index names the same item in items, captions
    // and keyed.
    QList<QAction*> items;
    QStringList captions;
    for (QAction* action : menu->actions()) {
        if (action->isSeparator())
            continue;
        items.append(action);
        captions.append(action->text());
    }
    const QStringList keyed = withAccessKeys(captions);
    for (qsizetype i = 0; i < items.size(); ++i) {
        if (items[i]->text() != keyed[i])
            items[i]->setText(keyed[i]);
    }
}

}  // namespace

QString withoutAccessKey(const QString& caption)
{
    QString plain = caption;
    plain.remove(u'&');
    return plain;
}

QStringList withAccessKeys(const QStringList& captions)
{
    std::bitset<36> used;
    QStringList result;
    result.reserve(captions.size());
    for (const QString& caption : captions) {
        QString plain = withoutAccessKey(caption);
        for (qsizetype i = 0; i < plain.size(); ++i) {
            const int slot = keySlot(plain.at(i));
            // "Copy", "Cut" become "&Copy", "C&ut": C takes slot 12, so the second caption moves
            // on to u, slot 30.
            if (slot >= 0 && !used[slot]) {
                used[slot] = true;
                plain.insert(i, u'&');
                break;
            }
        }
        result.append(plain);
    }
    return result;
}

void assignAccessKeysOnShow(QMenu* menu)
{
    // With the menu as context object, the connection ends with it and the captured pointer cannot
    // dangle.
    QObject::connect(menu, &QMenu::aboutToShow, menu, [menu] { assignAccessKeys(menu); });
}

}  // namespace vt::ui
