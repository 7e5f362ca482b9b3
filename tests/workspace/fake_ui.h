#pragma once

#include <functional>
#include <string>
#include <vector>

#include "workspace/type_catalogue.h"
#include "workspace/workspace.h"

namespace vt::test {

// The windows as the workspace sees them, kept in plain fields that a test
// sets and inspects. Captions start as the catalogue names; a test may give
// one an access-key marker the way the menu does.
class FakeUi : public WorkspaceUi {
public:
    FakeUi()
    {
        for (const auto& entry : kTypeCatalogue)
            captions.emplace_back(entry.name);
    }

    void showPrompt() override
    {
        shown = true;
        ++raised;
    }
    void hidePrompt() override { shown = false; }
    bool promptShown() const override { return shown; }
    std::string typeItemCaption(int item) const override { return captions.at(item); }
    void checkTypeItem(int item) override { checked = item; }
    bool backupFlag() const override { return backup; }
    bool confirmOverwrite(const std::string& fileName) override
    {
        overwriteAsked.push_back(fileName);
        return overwrite;
    }
    RecoveryChoice chooseRecoveredTable(const RecoveryQuestion& question) override
    {
        recoveryAsked.push_back(question);
        return recovery;
    }
    void tellRecoveredTextKept(const RecoveredTextKept& kept) override { recoveryKept.push_back(kept); }
    void tableLoaded(bool reload) override
    {
        ++loads;
        reloads += reload ? 1 : 0;
    }
    void tableSaved() override { ++saves; }
    bool runLong(const std::string& what, std::function<void()> work, bool stoppable) override
    {
        longWork.push_back(what);
        if (stopLongWork && stoppable)
            return false;  // the user stopped waiting before the work ended
        work();
        if (afterLongWork)
            afterLongWork();
        return true;
    }

    // The catalogue name of the checked item.
    std::string checkedName() const { return std::string(kTypeCatalogue.at(checked).name); }

    std::vector<std::string> captions;
    bool shown = false;
    int raised = 0;  // how often the prompt was shown or brought to the front
    int checked = *findType(kStartType);  // the menu starts with "TShips" checked
    bool backup = true;
    bool overwrite = false;                   // the answer to confirmOverwrite
    std::vector<std::string> overwriteAsked;  // the file names it was asked about
    RecoveryChoice recovery = RecoveryChoice::Written;  // the answer to chooseRecoveredTable
    bool stopLongWork = false;                // «Остановить» in runLong's box, when it has one
    std::vector<std::string> longWork;        // what runLong was asked to run
    std::function<void()> afterLongWork;      // run by runLong once the work is done
    std::vector<RecoveryQuestion> recoveryAsked;
    std::vector<RecoveredTextKept> recoveryKept;
    int loads = 0;
    int reloads = 0;  // loads that read back the table just saved
    int saves = 0;
};

}  // namespace vt::test
