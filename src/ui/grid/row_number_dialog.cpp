#include "ui/grid/row_number_dialog.h"

#include <QApplication>
#include <QFontMetrics>
#include <QInputDialog>
#include <QLabel>

namespace vt::ui {

namespace {

// Beside its title a title bar holds the window's icon and its buttons; on
// the desktops the program runs on they take up to this much.
constexpr int kTitleBarRoom = 190;

// Title bars draw their text in the system's font, mostly bold and a little
// larger than the dialog's own.
int titleWidth(const QString& title)
{
    QFont font = QApplication::font();
    font.setBold(true);
    if (font.pointSizeF() > 0)
        font.setPointSizeF(font.pointSizeF() * 1.25);
    else
        font.setPixelSize(font.pixelSize() * 5 / 4);
    return QFontMetrics(font).horizontalAdvance(title);
}

}  // namespace

std::optional<int> askRowNumber(QWidget* parent, int first, int last, int current)
{
    QInputDialog dialog(parent);
    const QString title = QStringLiteral("Перейти к строке");
    dialog.setWindowTitle(title);
    dialog.setInputMode(QInputDialog::IntInput);
    dialog.setLabelText(QStringLiteral("Номер строки (%1–%2):").arg(first).arg(last));
    dialog.setIntRange(first, last);
    dialog.setIntStep(1);
    dialog.setIntValue(current);
    // The dialog's layout fixes its least size from what it holds: the label
    // is widened to make the room.
    if (auto* label = dialog.findChild<QLabel*>()) {
        const int missing = titleWidth(title) + kTitleBarRoom - dialog.sizeHint().width();
        if (missing > 0)
            label->setMinimumWidth(label->sizeHint().width() + missing);
    }
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.intValue();
}

}  // namespace vt::ui
