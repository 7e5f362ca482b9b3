#pragma once

namespace vt::ui {

// The save prompt as the main window sees it: the modeless window that asks
// "Да" or "Нет" before a table is written or switched.
class SavePrompt {
public:
    virtual ~SavePrompt() = default;
    // Visible if hidden, then brought to the front, with "Да" focused.
    virtual void showPrompt() = 0;
    virtual void hidePrompt() = 0;
    virtual bool promptShown() const = 0;
    virtual bool backupFlag() const = 0;
    // Brings the line under the question, which names the table that the
    // answers open, up to date with the workspace.
    virtual void refreshQuestion() = 0;
};

}  // namespace vt::ui
