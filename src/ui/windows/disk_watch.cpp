#include "ui/windows/disk_watch.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QLabel>
#include <QMenu>
#include <QTimer>

#include "ui/common/failure.h"
#include "ui/compare/compare_commands.h"
#include "ui/grid/string_grid.h"
#include "ui/windows/Unit1.h"
#include "ui/windows/status_strip.h"

namespace vt::ui {

namespace {

const QString kCompareLink = QStringLiteral("compare");
const QString kReloadLink = QStringLiteral("reload");

QString link(const QString& target, const QString& text)
{
    return QStringLiteral("<a href=\"%1\">%2</a>").arg(target, text);
}

}  // namespace

DiskWatch::DiskWatch(TForm1& form)
    : QObject(&form), form_(form), settle_(new QTimer(this))
{
    ReloadAction = new QAction(QStringLiteral("Загрузить с диска"), this);
    ReloadAction->setObjectName(QStringLiteral("ReloadAction"));
    ReloadAction->setShortcut(QKeySequence(Qt::Key_F5));
    ReloadAction->setEnabled(false);
    connect(ReloadAction, &QAction::triggered, this, &DiskWatch::reloadClick);
    // In the File menu after «Сохранить».
    form_.N1->insertAction(form_.N4, ReloadAction);

    settle_->setSingleShot(true);
    settle_->setInterval(kSettleMs);
    connect(settle_, &QTimer::timeout, this, &DiskWatch::check);
#if defined(Q_OS_WIN)
    poll_ = new QTimer(this);
    poll_->setInterval(kPollMs);
    connect(poll_, &QTimer::timeout, this, &DiskWatch::check);
#else
    watcher_ = new QFileSystemWatcher(this);
    connect(watcher_, &QFileSystemWatcher::fileChanged, this, &DiskWatch::changeSeen);
    connect(watcher_, &QFileSystemWatcher::directoryChanged, this, &DiskWatch::changeSeen);
#endif
    connect(form_.StatusBar1->notice(), &QLabel::linkActivated, this, [this](const QString& target) {
        if (target == kCompareLink)
            compareClick();
        else if (target == kReloadLink)
            reloadClick();
    });
}

void DiskWatch::tableLoaded()
{
    lookedAt_.reset();
    showChange(DiskChange::None);
    ReloadAction->setEnabled(!form_.workspace().TypesDir().empty());
    rearm();
}

void DiskWatch::tableSaved()
{
    lookedAt_.reset();
    showChange(DiskChange::None);
    // A save that replaced the file leaves the watch on a file now gone.
    changeSeen();
}

void DiskWatch::changeSeen()
{
    // A steady stream of events still gets a look every kSettleMs.
    if (!settle_->isActive())
        settle_->start();
}

void DiskWatch::check()
{
    // Taken before the look, so that a change during it shows at the next.
    const std::string path = form_.workspace().shownFilePath();
    const std::optional<FileStamp> stamp = path.empty() ? std::nullopt : stampOf(path);
    const bool unmoved = lookedAt_.has_value() && *lookedAt_ == stamp;
    const std::optional<DiskChange> change = unmoved ? shown_ : form_.workspace().shownFileChange();
    // The editor is loading or saving the file itself: looked at once it is done.
    if (!change) {
        settle_->start();
        return;
    }
    lookedAt_ = stamp;
    rearm();
    showChange(*change);
}

void DiskWatch::rearm()
{
    const std::string shown = form_.workspace().shownFilePath();
    if (poll_ != nullptr) {
        if (shown.empty())
            poll_->stop();
        else if (!poll_->isActive())
            poll_->start();
        return;
    }
    const QString file = shown.empty() ? QString() : QFileInfo(QString::fromStdString(shown)).absoluteFilePath();
    const QString folder = shown.empty() ? QString() : QFileInfo(file).absolutePath();
    QStringList stale;
    for (const QString& path : watcher_->files() + watcher_->directories()) {
        if (path != file && path != folder)
            stale.append(path);
    }
    if (!stale.isEmpty())
        watcher_->removePaths(stale);
    // Only paths that are there: the watch of a folder sees the file come
    // back. A path the system will not watch is left to the save's question.
    if (!folder.isEmpty() && !watcher_->directories().contains(folder) && QFileInfo(folder).isDir())
        watcher_->addPath(folder);
    if (!file.isEmpty() && !watcher_->files().contains(file) && QFileInfo(file).isFile())
        watcher_->addPath(file);
}

void DiskWatch::showChange(DiskChange change)
{
    if (change == shown_)
        return;
    shown_ = change;
    StatusStrip& status = *form_.StatusBar1;
    const QString name = QString::fromStdString(form_.workspace().currentFileName()).toHtmlEscaped();
    switch (change) {
    case DiskChange::None:
        status.clearNotice();
        break;
    case DiskChange::Changed:
        status.showNotice(QStringLiteral("Файл «%1» изменён другой программой. %2 · %3")
                              .arg(name, link(kCompareLink, QStringLiteral("Сравнить с файлом на диске")),
                                   link(kReloadLink, QStringLiteral("Загрузить с диска"))));
        break;
    case DiskChange::Gone:
        status.showNotice(QStringLiteral("Файл «%1» удалён или переименован другой программой. "
                                         "Сохранение запишет таблицу в него снова.")
                              .arg(name));
        break;
    }
}

void DiskWatch::reloadClick()
{
    // Text typed into a cell and not yet stored counts as an edit.
    form_.StringGrid1->closeEditorAndStore();
    // A file that is gone is refused before any question about the edits.
    if (form_.workspace().shownFileChange() != DiskChange::Gone && !form_.saveOrDiscardChanges())
        return;
    runAction([this] { form_.workspace().reloadShown(); });
}

void DiskWatch::compareClick()
{
    form_.compareCommands->compareWithFileOnDisk();
}

}  // namespace vt::ui
