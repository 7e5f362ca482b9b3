#pragma once

namespace vt::ui {

// The save prompt as the main window sees it: the modeless window that asks
// "Да" or "Нет" before a table is written or switched.
class SavePrompt {
public:
    virtual ~SavePrompt() = default;
    // Visible if hidden, then brought to the front.
    virtual void showPrompt() = 0;
    virtual void hidePrompt() = 0;
    virtual bool promptShown() const = 0;
    virtual bool backupFlag() const = 0;
};

}  // namespace vt::ui
