#include <csignal>

#include <QApplication>
#include <QLibraryInfo>
#include <QTranslator>

#include "ui/Unit1.h"
#include "ui/Unit2.h"
#include "ui/app_title.h"
#include "ui/error_box.h"

int main(int argc, char* argv[])
{
    // A file size limit makes a save fail with an error the user sees,
    // instead of ending the program and its unsaved edits.
    std::signal(SIGXFSZ, SIG_IGN);

    QApplication app(argc, argv);
    QApplication::setApplicationName(vt::ui::applicationTitle());
    vt::ui::installErrorBox();

    // Every text of the program is Russian; Qt's own (the file dialog, the
    // editor's context menu) follow where the translation is installed.
    QTranslator qtTexts;
    if (qtTexts.load(QStringLiteral("qtbase_ru"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(&qtTexts);

    vt::ui::TForm1 form;
    // Created hidden; its timer asks for the folder one second from now.
    vt::ui::TOKBottomDlg prompt(form);
    form.setPrompt(&prompt);

    // The prompt does not count as a window that keeps the program running,
    // so closing the main window ends it, prompt shown or not.
    form.showMaximized();
    return app.exec();
}
