#include "ui/windows/russian_texts.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace vt::ui {

void useRussianLocale()
{
#if !defined(Q_OS_WIN)
    // Qt's system locale on Linux is the one named by LC_ALL, else by the
    // other LC_ variables and LANG; LC_ALL overrules them all, and LANGUAGE,
    // when its first language differs, overrules LC_ALL. Its numbers and
    // dates are the file dialog's sizes («809 байты») and dates.
    qputenv("LC_ALL", "ru_RU.UTF-8");
    qputenv("LANGUAGE", "ru_RU:ru");
#endif
    // The file dialog's types are the MIME database's comments in the
    // default locale's languages; the Russian ones are in the database.
    QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
}

bool installQtRussianTexts(QCoreApplication& app)
{
    auto* texts = new QTranslator(&app);
    if (!texts->load(QLocale(QLocale::Russian, QLocale::Russia), QStringLiteral("qtbase"),
                     QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete texts;
        return false;
    }
    return QCoreApplication::installTranslator(texts);
}

}  // namespace vt::ui
