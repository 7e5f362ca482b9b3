#include "ui/windows/open_dialog.h"

#include <utility>

#include <QAbstractItemView>
#include <QCompleter>
#include <QDir>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QLineEdit>
#include <QSettings>
#include <QSplitter>
#include <QStandardPaths>
#include <QTreeView>

#include "ui/common/failure.h"

namespace vt::ui {

namespace {

// Qt's file dialog keeps its history and layout in the settings file
// QtProject.conf, read when a dialog is made and written when it goes. The
// program keeps no settings: they are pointed at a folder inside a device
// file, which no one can make, so nothing is read and no file is written.
QWidget* withoutSettings(QWidget* parent)
{
    static const bool pointedAway = [] {
        for (const QSettings::Format format : {QSettings::NativeFormat, QSettings::IniFormat})
            for (const QSettings::Scope scope : {QSettings::UserScope, QSettings::SystemScope})
                QSettings::setPath(format, scope, QStringLiteral("/dev/null"));
        return true;
    }();
    Q_UNUSED(pointedAway);
    return parent;
}

// Where the dialog first opens, as the system's own open dialog chooses with
// no start folder given: the current folder when it holds the file asked
// for, else the user's documents, else home. Qt's dialog would open the
// current folder whatever it holds; started from its shortcut or by a
// double click, the editor's current folder is its own, which lists only
// its DLLs and plugins.
QString startFolder()
{
    if (QFileInfo(QDir::current().filePath(QStringLiteral("TShips.txt"))).isFile())
        return QDir::currentPath();
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (!documents.isEmpty() && QFileInfo(documents).isDir())
        return documents;
    return QDir::homePath();
}

}  // namespace

OpenDialog::OpenDialog(QWidget* parent, std::function<void(const std::string& path)> accepted)
    : QFileDialog(withoutSettings(parent)), accepted_(std::move(accepted))
{
    setObjectName(QStringLiteral("OpenDialog1"));
    setOption(QFileDialog::DontUseNativeDialog);
    setOption(QFileDialog::HideNameFilterDetails);
    setAcceptMode(QFileDialog::AcceptOpen);
    setFileMode(QFileDialog::AnyFile);
    setNameFilter(QStringLiteral("TShips (TShips.txt)"));
    setSizeGripEnabled(true);
    setDirectory(startFolder());
    // The size, type and date of a file show whole: the columns take the
    // width of their texts once a folder is read.
    resize(sizeHint().expandedTo(QSize(860, 460)));
    // The places at the left show their names whole («Мой компьютер»).
    if (auto* places = findChild<QSplitter*>(QStringLiteral("splitter")))
        places->setSizes({170, width() - 170});
    auto* files = findChild<QFileSystemModel*>();
    auto* list = findChild<QTreeView*>();
    if (files != nullptr && list != nullptr) {
        connect(files, &QFileSystemModel::directoryLoaded, list, [list] {
            for (int column = 1; column < list->header()->count(); ++column)
                list->resizeColumnToContents(column);
        });
    }

    // Raised by accept() before the dialog closes, and only for a name the
    // dialog takes (a typed folder just opens that folder).
    connect(this, &QFileDialog::fileSelected, this, [this](const QString& path) {
        // The name box's completion list would outlive the dialog and take
        // the next key typed into the main window.
        if (auto* nameBox = findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
            if (QCompleter* completer = nameBox->completer())
                completer->popup()->hide();
        const std::string bytes = path.toStdString();
        runAction([&] { accepted_(bytes); });
    });
}

void OpenDialog::setVisible(bool visible)
{
    // The folder list watches the folders it has shown, and on Windows a
    // watch holds its folder open: kept while the dialog is hidden, it would
    // keep the user from deleting the types folder or renaming the game's
    // folder above it for as long as the editor runs. The folders shown
    // from here on are watched again.
    if (auto* files = findChild<QFileSystemModel*>())
        files->setOption(QFileSystemModel::DontWatchForChanges, !visible);
    QFileDialog::setVisible(visible);
}

}  // namespace vt::ui
