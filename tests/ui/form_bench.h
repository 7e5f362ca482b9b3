/*
 * Lets a test drive a real main window: show() activates it, openTable() loads bytes through a
 * file, and type() sends keys to the focused widget.
 */
#pragma once

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QTest>

#include <string>
#include <string_view>
#include <vector>

#include "table/temp_dir.h"
#include "ui/common/failure.h"
#include "ui/fake_prompt.h"
#include "ui/windows/Unit1.h"

namespace vt::test {

// The main window with a fake prompt, over a temporary types folder; failures
// of actions are collected instead of shown.
struct FormBench {
    FormBench()
    {
        form.setPrompt(&prompt);
        vt::ui::setFailureHandler([this](const std::exception& e) { failures.push_back(e.what()); });
    }
    // The handler captures this, so it is cleared before the members, failures among them, are
    // destroyed.
    ~FormBench() { vt::ui::setFailureHandler(nullptr); }

    void show()
    {
        form.show();
        form.activateWindow();
        if (!QTest::qWaitForWindowActive(&form))
            qWarning("window not active");
    }
    void openTable(std::string_view bytes)
    {
        writeBytes(dir.file("TShips.txt"), bytes);
        form.workspace().open(dir.file("TShips.txt"));
    }
    QWidget* focus() const { return QApplication::focusWidget(); }
    void type(const QString& text)
    {
        // Focus is looked up again for each character: if the first opens an editor that takes
        // focus, the rest go there.
        for (const QChar c : text) {
            QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
            QApplication::sendEvent(focus(), &press);
        }
    }
    QAction* typeItem(const char* name) const { return form.findChild<QAction*>(name); }

    // Declared before form, dir and prompt are destroyed after it, so the window's prompt pointer
    // stays valid throughout its life.
    TempDir dir;
    FakePrompt prompt;
    vt::ui::TForm1 form;
    std::vector<std::string> failures;
};

}  // namespace vt::test
