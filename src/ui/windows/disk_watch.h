#pragma once

#include <optional>

#include <QObject>
#include <QString>

#include "workspace/file_state.h"

class QAction;
class QFileSystemWatcher;
class QTimer;

namespace vt::ui {

class TForm1;

// Watches the shown table's file and its folder, so that a change by another
// program (a text editor, a second copy of the editor, a tool that rewrites
// the folder) is told at once rather than at the next save. The status bar's
// notice names the file and offers «Сравнить с файлом на диске» and
// «Загрузить с диска»; the second is also a command of the File menu (F5),
// which asks first about unsaved edits as closing does. What counts as a
// change is what a save would ask about (Workspace::shownFileChange), so the
// editor's own saves never raise it. A watch that cannot be set (a network
// folder, too many watches) leaves only that question at the save.
//
// On Windows the file is looked at every kPollMs instead: a watch there
// holds the folder open, so the user could neither delete it nor rename the
// game's folder above it while the editor runs.
class DiskWatch : public QObject {
    Q_OBJECT

public:
    // The time given a burst of changes (an editor's temporary file and its
    // rename, a write in pieces) to end before the file is looked at.
    static constexpr int kSettleMs = 100;
    // How often the file is looked at where no watch is set.
    static constexpr int kPollMs = 200;

    explicit DiskWatch(TForm1& form);

    // The shown table was loaded (another table, or the same again) or saved:
    // the notice goes and the watch follows its file.
    void tableLoaded();
    void tableSaved();

    // «Загрузить с диска»: the shown table again as its file holds it now.
    void reloadClick();
    // The notice's «Сравнить с файлом на диске».
    void compareClick();

    // What the notice tells now.
    DiskChange shown() const { return shown_; }

    QAction* ReloadAction;

private:
    // Looks at the file once a burst of events is over.
    void changeSeen();
    void check();
    // Watches the shown table's file and folder, again after a file was
    // replaced or made anew; or looks at the file while one is shown.
    void rearm();
    void showChange(DiskChange change);

    TForm1& form_;
    // One of the two: the system's watch, or the timer of the looks.
    QFileSystemWatcher* watcher_ = nullptr;
    QTimer* poll_ = nullptr;
    QTimer* settle_;
    DiskChange shown_ = DiskChange::None;
    // The file's stamp at the last look: events that leave it as it was
    // (another file of the folder written) read no large file again.
    std::optional<std::optional<FileStamp>> lookedAt_;
};

}  // namespace vt::ui
