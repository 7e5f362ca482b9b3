#include "ui/common/app_title.h"

#include <algorithm>

#include <QCoreApplication>

namespace vt::ui {

QString titleFromExecutablePath(const QString& executablePath)
{
    // Either separator ends a folder, as on Windows.
    const qsizetype separator = std::max(executablePath.lastIndexOf(QLatin1Char('/')),
                                         executablePath.lastIndexOf(QLatin1Char('\\')));
    QString name = executablePath.mid(separator + 1);
    const qsizetype dot = name.indexOf(QLatin1Char('.'));
    if (dot >= 0)
        name.truncate(dot);
    if (name.isEmpty())
        return name;
    return name.left(1) + name.mid(1).toLower();
}

QString applicationTitle()
{
    static const QString title = [] {
        // The executable's own path resolves links; the name the program was
        // started by does not. A start without that name falls back to it.
        const QString startName = QCoreApplication::arguments().value(0);
        return titleFromExecutablePath(startName.isEmpty() ? QCoreApplication::applicationFilePath()
                                                           : startName);
    }();
    return title;
}

}  // namespace vt::ui
