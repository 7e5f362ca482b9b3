#include <QApplication>

#include "ui/Unit1.h"
#include "ui/Unit2.h"
#include "ui/app_title.h"
#include "ui/error_box.h"

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(vt::ui::applicationTitle());
    vt::ui::installErrorBox();

    vt::ui::TForm1 form;
    // Created hidden; its timer asks for the folder one second from now.
    vt::ui::TOKBottomDlg prompt(form);
    form.setPrompt(&prompt);

    // The prompt does not count as a window that keeps the program running,
    // so closing the main window ends it, prompt shown or not.
    form.showMaximized();
    return app.exec();
}
