#include "ui/windows/russian_texts.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace vt::ui {

namespace {

// The file dialog's type column names folders and drives with texts that
// Qt 6 moved to a context of their own, which Qt's Russian translation does
// not have yet: without these the list shows «Folder» beside «Текстовый
// документ».
class FileTypeTexts : public QTranslator {
public:
    using QTranslator::QTranslator;

    QString translate(const char* context, const char* source, const char* /*disambiguation*/,
                      int /*n*/) const override
    {
        if (qstrcmp(context, "QAbstractFileIconProvider") != 0)
            return {};
        static const struct {
            const char* english;
            const char* russian;
        } texts[] = {
            {"Folder", "Папка"},
            {"File Folder", "Папка с файлами"},  // as Windows' Explorer says
            {"Drive", "Диск"},
            {"File", "Файл"},
            {"Shortcut", "Ярлык"},
            {"Alias", "Псевдоним"},
            {"Unknown", "Неизвестно"},
        };
        for (const auto& text : texts)
            if (qstrcmp(source, text.english) == 0)
                return QString::fromUtf8(text.russian);
        return {};
    }

    bool isEmpty() const override { return false; }
};

}  // namespace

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
    QCoreApplication::installTranslator(new FileTypeTexts(&app));
    auto* texts = new QTranslator(&app);
    if (!texts->load(QLocale(QLocale::Russian, QLocale::Russia), QStringLiteral("qtbase"),
                     QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete texts;
        return false;
    }
    return QCoreApplication::installTranslator(texts);
}

}  // namespace vt::ui
