#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileSystemModel>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include "ui/windows/open_dialog.h"
#include "ui/windows/russian_texts.h"

// The program's file dialog on a system whose language is not Russian (the
// test sets English before the program's own start-up runs): Qt's texts and
// the types of files and folders come out Russian, and on Linux the sizes
// and dates too.
class RussianTextsTest : public QObject {
    Q_OBJECT

public:
    explicit RussianTextsTest(bool translationInstalled) : translationInstalled_(translationInstalled) {}

private slots:
    void qtOwnTextsAreRussian();
    void fileDialogListsSizesTypesAndDatesInRussian();

private:
    bool translationInstalled_;
};

void RussianTextsTest::qtOwnTextsAreRussian()
{
    QVERIFY2(translationInstalled_, "Qt's Russian translation (qtbase_ru.qm) was not found");
    // Texts of the file dialog and of a line editor's context menu.
    QCOMPARE(QCoreApplication::translate("QFileDialog", "Look in:"), QStringLiteral("Перейти к:"));
    QCOMPARE(QCoreApplication::translate("QLineEdit", "&Copy"), QStringLiteral("&Копировать"));
}

void RussianTextsTest::fileDialogListsSizesTypesAndDatesInRussian()
{
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString path = folder.filePath(QStringLiteral("TShips.txt"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(QByteArray(809, 'x')), 809);
    QVERIFY(file.flush());
    QVERIFY(file.setFileTime(QDateTime(QDate(2026, 3, 9), QTime(14, 5)), QFileDevice::FileModificationTime));
    file.close();
    QVERIFY(QDir(folder.path()).mkdir(QStringLiteral("types")));

    vt::ui::OpenDialog dialog(nullptr, [](const std::string&) {});
    auto* files = dialog.findChild<QFileSystemModel*>();
    QVERIFY(files != nullptr);
    QSignalSpy loaded(files, &QFileSystemModel::directoryLoaded);
    dialog.setDirectory(folder.path());
    dialog.show();
    QVERIFY(loaded.wait(5000));
    const QModelIndex name = files->index(path);
    QVERIFY(name.isValid());

    const QString size = files->data(name.siblingAtColumn(1)).toString();
    const QString type = files->data(name.siblingAtColumn(2)).toString();
    const QString date = files->data(name.siblingAtColumn(3)).toString();
    // The MIME database's Russian comment for text/plain: the system's
    // database on Linux, Qt's own copy on Windows.
    QCOMPARE(type, QStringLiteral("Текстовый документ"));
    const QModelIndex types = files->index(folder.filePath(QStringLiteral("types")));
    const QString folderType = files->data(types.siblingAtColumn(2)).toString();
#if defined(Q_OS_WIN)
    QCOMPARE(folderType, QStringLiteral("Папка с файлами"));  // as Explorer says
#else
    QCOMPARE(folderType, QStringLiteral("Папка"));
#endif
#if defined(Q_OS_WIN)
    // Sizes and dates follow the regional settings of Windows, which a
    // program cannot change for itself.
    Q_UNUSED(size);
    Q_UNUSED(date);
#else
    QVERIFY2(size.startsWith(QStringLiteral("809 байт")), qPrintable(size));
    QVERIFY2(date.startsWith(QStringLiteral("09.03.2026")), qPrintable(date));
#endif
}

int main(int argc, char* argv[])
{
    // A user whose system speaks English.
    qputenv("LANG", "en_US.UTF-8");
    qputenv("LANGUAGE", "en_US");
    qunsetenv("LC_ALL");
    vt::ui::useRussianLocale();
    QApplication app(argc, argv);
    RussianTextsTest test(vt::ui::installQtRussianTexts(app));
    return QTest::qExec(&test, argc, argv);
}

#include "russian_texts_test.moc"
