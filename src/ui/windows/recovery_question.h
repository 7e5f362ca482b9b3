#pragma once

#include <QString>

#include "workspace/workspace.h"

class QWidget;

namespace vt::ui {

// The text of the question a load asks when the last save of the table into
// its file itself did not finish: what happened, where both texts are kept,
// and what each answer opens.
QString recoveryQuestionText(const vt::RecoveryQuestion& question);

// Asks it in a modal box with «Новую» (the default: the table the user was
// saving), «Прежнюю» (the table from before that save) and «Отмена» (Escape
// and the close button: nothing is opened now, and the question comes again
// at the next load of the table).
vt::RecoveryChoice askRecoveredTable(QWidget* parent, const vt::RecoveryQuestion& question);

// The text of the message a load shows when the table was changed after its
// last save into the file itself stopped: the file stays as it is, and where
// the text of that save is kept.
QString recoveredTextKeptText(const vt::RecoveredTextKept& kept);
// Shows it in a modal box with «OK».
void tellRecoveredTextKeptApart(QWidget* parent, const vt::RecoveredTextKept& kept);

}  // namespace vt::ui
