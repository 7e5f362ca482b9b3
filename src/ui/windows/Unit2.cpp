#include "ui/windows/Unit2.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QTimer>
#include <utility>

#include "ui/common/failure.h"
#include "ui/common/window_frame.h"
#include "ui/windows/Unit1.h"
#include "workspace/type_catalogue.h"
#include "workspace/workspace.h"

namespace vt::ui {

namespace {

constexpr Qt::KeyboardModifiers kHeldModifiers =
    Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier;

// The line under the question, with a pick pending and without one.
QString nextTableLine(const vt::Workspace& workspace)
{
    if (workspace.pickPending())
        return QStringLiteral("«Да» и «Нет» откроют таблицу %1.")
            .arg(QString::fromStdString(workspace.ChosenType()));
    return QStringLiteral("Таблица %1 останется открытой.")
        .arg(QString::fromStdString(workspace.CurrentType()));
}

// The longest that line can be, for the choice of the font.
QString longestNextTableLine()
{
    QString longest;
    for (const vt::TypeEntry& entry : vt::kTypeCatalogue) {
        const QString name = QString::fromUtf8(entry.name.data(), static_cast<qsizetype>(entry.name.size()));
        for (const QString& line : {QStringLiteral("«Да» и «Нет» откроют таблицу %1.").arg(name),
                                    QStringLiteral("Таблица %1 останется открытой.").arg(name)}) {
            if (line.size() > longest.size())
                longest = line;
        }
    }
    return longest;
}

bool isAnswerKey(int key)
{
    return key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape ||
           key == Qt::Key_Space;
}

}  // namespace

TOKBottomDlg::TOKBottomDlg(vt::Workspace& workspace, std::function<bool()> fileDialogOpen,
                           std::function<void()> runOpenDialog)
    // A window of its own rather than a dialog: the window manager keeps a
    // dialog above the main window, and this one may be covered by it. Only
    // the close button is asked for; some window managers offer to minimise
    // it all the same, which showPrompt undoes.
    : QDialog(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                           Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      workspace_(workspace),
      fileDialogOpen_(std::move(fileDialogOpen)),
      runOpenDialog_(std::move(runOpenDialog))
{
    setObjectName(QStringLiteral("OKBottomDlg"));
    setWindowTitle(QStringLiteral("Сохранение"));
    // One line taller than the question and the check box alone: the line
    // that names the table the answers open.
    setFixedSize(313, 139);
    // Closing the main window ends the program even while the prompt is shown.
    setAttribute(Qt::WA_QuitOnClose, false);

    // Created first so that it lies beneath the label and the check box.
    Bevel1 = new QFrame(this);
    Bevel1->setFrameStyle(QFrame::Box | QFrame::Sunken);
    Bevel1->setGeometry(8, 8, 297, 85);

    Label1 = new QLabel(QStringLiteral("Вы действительно хотите сохранить изменения?"), this);
    Label1->setGeometry(30, 24, 251, 13);

    Label2 = new QLabel(this);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->setGeometry(30, 40, 251, 13);

    OKBtn = new QPushButton(QStringLiteral("Да"), this);
    OKBtn->setGeometry(79, 104, 75, 25);
    OKBtn->setDefault(true);

    CancelBtn = new QPushButton(QStringLiteral("Нет"), this);
    CancelBtn->setGeometry(159, 104, 75, 25);

    CheckBox1 = new QCheckBox(QStringLiteral("Переименивать оригинальные файлы в *.old"), this);
    CheckBox1->setGeometry(32, 60, 249, 17);
    CheckBox1->setChecked(true);

    fitFont();

    setTabOrder(OKBtn, CancelBtn);
    setTabOrder(CancelBtn, CheckBox1);
    OKBtn->setFocus();

    for (QWidget* control : {static_cast<QWidget*>(OKBtn), static_cast<QWidget*>(CancelBtn),
                             static_cast<QWidget*>(CheckBox1)})
        control->installEventFilter(this);

    connect(OKBtn, &QPushButton::clicked, this, &TOKBottomDlg::OKBtnClick);
    connect(CancelBtn, &QPushButton::clicked, this, &TOKBottomDlg::CancelBtnClick);

    Timer1 = new QTimer(this);
    Timer1->setInterval(1000);
    connect(Timer1, &QTimer::timeout, this, &TOKBottomDlg::Timer1Timer);
    Timer1->start();
}

TOKBottomDlg::TOKBottomDlg(TForm1& form)
    : TOKBottomDlg(
          form.workspace(), [&form] { return form.fileDialogOpen(); },
          [&form] { form.runOpenDialog(); })
{
}

void TOKBottomDlg::fitFont()
{
    // The platform's dialog font at 8 points. The controls keep their sizes,
    // so a family too wide for them is condensed until both texts fit.
    QFont dialogFont = font();
    dialogFont.setPointSize(8);
    const int checkText = CheckBox1->width() -
                          style()->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, CheckBox1) -
                          style()->pixelMetric(QStyle::PM_CheckBoxLabelSpacing, nullptr, CheckBox1);
    for (int stretch = QFont::Unstretched; stretch >= QFont::ExtraCondensed; stretch -= 2) {
        dialogFont.setStretch(stretch);
        const QFontMetrics metrics(dialogFont);
        if (metrics.horizontalAdvance(Label1->text()) <= Label1->width() &&
            metrics.horizontalAdvance(longestNextTableLine()) <= Label2->width() &&
            metrics.horizontalAdvance(CheckBox1->text()) <= checkText)
            break;
    }
    setFont(dialogFont);
}

void TOKBottomDlg::showPrompt()
{
    if (!placed_) {
        placed_ = true;
        centreOnScreen(*this);
    }
    // A prompt the user minimised would otherwise stay an icon, and with it
    // the only way to save or switch tables.
    if (isMinimized())
        setWindowState(windowState() & ~Qt::WindowMinimized);
    refreshQuestion();
    // Every showing asks afresh: "Да" has the focus and is the default, so
    // that Enter answers "Нет" only after the user moved there this time. A
    // focus left on "Нет" by an earlier answer would let a reflex Enter throw
    // the edits away.
    OKBtn->setDefault(true);
    OKBtn->setFocus(Qt::OtherFocusReason);
    show();
    raise();
    activateWindow();
}

void TOKBottomDlg::hidePrompt()
{
    hide();
}

bool TOKBottomDlg::promptShown() const
{
    return isVisible();
}

bool TOKBottomDlg::backupFlag() const
{
    return CheckBox1->isChecked();
}

void TOKBottomDlg::refreshQuestion()
{
    const QString line = nextTableLine(workspace_);
    if (Label2->text() != line)
        Label2->setText(line);
}

void TOKBottomDlg::OKBtnClick()
{
    runAction([this] { workspace_.OKBtnClick(); });
}

void TOKBottomDlg::CancelBtnClick()
{
    runAction([this] { workspace_.CancelBtnClick(); });
}

void TOKBottomDlg::Timer1Timer()
{
    runAction([this] {
        Timer1->stop();
        // Only one file dialog at a time: one opened by "Открыть" before the
        // timer fired stands in for the start-up one.
        if (!fileDialogOpen_())
            runOpenDialog_();
    });
}

void TOKBottomDlg::keyPressEvent(QKeyEvent* event)
{
    // Escape is no answer: like the close button it takes the prompt off the
    // screen and withdraws the pick, wherever the focus is, so that no key
    // throws the edits away by reflex. Enter on a control that is no button
    // reaches the default button through QDialog.
    if (event->key() == Qt::Key_Escape) {
        if (event->modifiers() & kHeldModifiers)
            event->ignore();
        else
            close();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TOKBottomDlg::closeEvent(QCloseEvent* event)
{
    // Closing is no answer: the prompt goes off the screen and the pick is
    // withdrawn.
    runAction([this] { workspace_.closePrompt(); });
    event->accept();
}

bool TOKBottomDlg::eventFilter(QObject* watched, QEvent* event)
{
    // The answer keys do nothing with Shift, Ctrl or Alt held; the buttons and
    // the check box would otherwise take Space and Enter with any modifier.
    if (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (isAnswerKey(key->key()) && (key->modifiers() & kHeldModifiers))
            return true;
    }
    return QDialog::eventFilter(watched, event);
}

}  // namespace vt::ui
