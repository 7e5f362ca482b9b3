#include <csignal>
#include <cstdio>
#include <cstdlib>

#include <QApplication>

#include "ui/common/app_title.h"
#include "ui/common/error_box.h"
#include "ui/windows/Unit1.h"
#include "ui/windows/Unit2.h"
#include "ui/windows/russian_texts.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

int main(int argc, char* argv[])
{
#ifdef SIGXFSZ
    // A file size limit makes a save fail with an error the user sees,
    // instead of ending the program and its unsaved edits.
    std::signal(SIGXFSZ, SIG_IGN);
#endif

    // Every text of the program is Russian, and so are Qt's own (the file
    // dialog, the editors' context menus) and the numbers, dates and file
    // types the file dialog shows, on a system of any language.
    vt::ui::useRussianLocale();
    QApplication app(argc, argv);
    vt::ui::installQtRussianTexts(app);
    QApplication::setApplicationName(vt::ui::applicationTitle());
    // The desktop entry whose name and icon the desktop shows for the window.
    QGuiApplication::setDesktopFileName(QStringLiteral("vantor-types"));
    vt::ui::installErrorBox();

    vt::ui::TForm1 form;
    // Created hidden; its timer asks for the folder one second from now.
    vt::ui::TOKBottomDlg prompt(form);
    form.setPrompt(&prompt);

    // The prompt does not count as a window that keeps the program running,
    // so closing the main window ends it, prompt shown or not.
    form.showMaximized();
    const int status = app.exec();

#if defined(__SANITIZE_ADDRESS__)
    // A sanitizer build looks for leaks here: the quick exit below skips the
    // check it would make at exit.
    __lsan_do_leak_check();
#endif
    // Closing the main window ends the program at once. Taking the windows
    // apart would hold it for seconds after the file dialog listed a large
    // folder, as its model frees every entry it has seen; nothing is left to
    // write, no file is held open between events, and the system takes back
    // the rest.
    std::fflush(nullptr);
    std::_Exit(status);
}
