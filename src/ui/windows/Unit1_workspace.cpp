#include "ui/windows/Unit1.h"

#include <utility>

#include <QApplication>

#include "ui/check/check_commands.h"
#include "ui/common/long_work.h"
#include "ui/common/message_box.h"
#include "ui/compare/compare_commands.h"
#include "ui/filter/filter_bar.h"
#include "ui/grid/string_grid.h"
#include "ui/windows/disk_watch.h"
#include "ui/windows/recovery_question.h"
#include "ui/windows/save_prompt.h"

// What the workspace asks of the main window: the prompt, the Types menu's
// captions and check mark, questions to the user, long work, and what follows
// a load or a save.

namespace vt::ui {

void TForm1::showPrompt()
{
    if (prompt_ != nullptr)
        prompt_->showPrompt();
    refreshState();
}

void TForm1::hidePrompt()
{
    if (prompt_ != nullptr)
        prompt_->hidePrompt();
    refreshState();
}

bool TForm1::promptShown() const
{
    return prompt_ != nullptr && prompt_->promptShown();
}

std::string TForm1::typeItemCaption(int item) const
{
    return typeItems[item]->text().toStdString();
}

void TForm1::checkTypeItem(int item)
{
    checkedItem_ = item;
    typeItems[item]->setChecked(true);
}

bool TForm1::backupFlag() const
{
    return prompt_ == nullptr || prompt_->backupFlag();
}

void TForm1::tableLoaded(bool reload)
{
    tableShown_ = true;
    edits_.loaded();
    compareCommands->tableLoaded();
    checkCommands->tableLoaded();
    diskWatch->tableLoaded();
    // The table just saved, read back: the user goes on where they were,
    // in the rows the filter showed.
    if (reload) {
        // Filtering again resets the view, which remembers the place as it
        // is then: the place is put back first (in table rows and scroll
        // values), remembered by that reset, and put back again in the
        // filtered rows.
        StringGrid1->restorePlace();
        FilterBar1->reapplyDropped();
        StringGrid1->restorePlace();
    }
    // The names have changed since the load told the grid.
    refreshState();
    // Any load but that of a match's table forgets the match.
    if (const auto target = std::exchange(pendingMatch_, std::nullopt);
        target && findType(workspace_.CurrentType()) == target->item)
        showMatchCell(target->col, target->row);
}

void TForm1::tableSaved()
{
    edits_.saved();
    // The saved table is the new unchanged one: every mark goes.
    StringGrid1->viewport()->update();
    compareCommands->tableSaved();
    diskWatch->tableSaved();
}

bool TForm1::runLong(const std::string& what, std::function<void()> work, bool stoppable)
{
    // Work that cannot be stopped reads the table (a save): no open cell
    // editor may store into it meanwhile, as a filter's timer would make it.
    if (!stoppable)
        StringGrid1->closeEditorAndStore();
    return runAside(this, QString::fromStdString(what), std::move(work),
                    stoppable ? Stop::Allowed : Stop::Never);
}

bool TForm1::confirmOverwrite(const std::string& fileName)
{
    const QString text = QStringLiteral("Файл «%1» изменён другой программой после загрузки. "
                                        "Перезаписать его?")
                             .arg(QString::fromStdString(fileName));
    return askYesNo(QApplication::activeWindow(), text);
}

vt::RecoveryChoice TForm1::chooseRecoveredTable(const vt::RecoveryQuestion& question)
{
    return askRecoveredTable(QApplication::activeWindow(), question);
}

void TForm1::tellRecoveredTextKept(const vt::RecoveredTextKept& kept)
{
    tellRecoveredTextKeptApart(QApplication::activeWindow(), kept);
}

}  // namespace vt::ui
