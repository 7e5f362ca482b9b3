#include <QCoreApplication>
#include <cstdio>

#include "ui/common/app_title.h"

// Prints the title the program derives from the name it was started by. The
// title test starts it under other names, through symbolic links.
int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    std::fputs(vt::ui::applicationTitle().toUtf8().constData(), stdout);
    return 0;
}
