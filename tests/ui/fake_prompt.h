#pragma once

#include <stdexcept>

#include "ui/windows/save_prompt.h"

namespace vt::test {

// A save prompt that only remembers whether it is shown. `failShow` makes
// showing it fail, to see what a failing action leaves behind.
class FakePrompt : public vt::ui::SavePrompt {
public:
    void showPrompt() override
    {
        if (failShow)
            throw std::runtime_error("the prompt cannot be shown");
        shown = true;
        ++showCount;
    }
    void hidePrompt() override { shown = false; }
    bool promptShown() const override { return shown; }
    bool backupFlag() const override { return backup; }
    void refreshQuestion() override {}

    bool shown = false;
    bool backup = false;
    bool failShow = false;
    int showCount = 0;
};

}  // namespace vt::test
