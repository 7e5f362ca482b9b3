/*
 * Lays out a row of labels: a notice, a message that stretches, then the parts added later.
 * Setting or clearing the notice or the message ends in one shared step that works out anew
 * whether the yielding parts are visible, so the outcome depends on what is shown now and not on
 * the order of calls. A single-shot timer clears a message by the same path as a direct call.
 */
#include "ui/windows/status_strip.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QTimer>

namespace vt::ui {

StatusStrip::StatusStrip(QWidget* parent)
    : QWidget(parent),
      layout_(new QHBoxLayout(this)),
      notice_(new QLabel(this)),
      message_(new QLabel(this)),
      messageTimer_(new QTimer(this))
{
    layout_->setContentsMargins(4, 0, 0, 0);
    layout_->setSpacing(0);
    notice_->setObjectName(QStringLiteral("StatusNotice"));
    notice_->setTextFormat(Qt::RichText);
    notice_->setContentsMargins(6, 0, 6, 0);
    notice_->setAutoFillBackground(true);
    QPalette colored = notice_->palette();
    colored.setColor(QPalette::Window, QColor(kNoticeColor));
    colored.setColor(QPalette::WindowText, Qt::black);
    notice_->setPalette(colored);
    notice_->hide();
    layout_->addWidget(notice_);
    layout_->addSpacing(4);
    message_->setObjectName(QStringLiteral("StatusMessage"));
    // A long message is cut rather than pushing the lasting parts away.
    message_->setMinimumWidth(0);
    // Ignored leaves the text's width out of the layout's reckoning; the stretch of 1 then gives
    // the label the width the others do not use.
    message_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    layout_->addWidget(message_, 1);
    messageTimer_->setSingleShot(true);
    connect(messageTimer_, &QTimer::timeout, this, &StatusStrip::clearMessage);
}

void StatusStrip::showMessage(const QString& text, int timeoutMs)
{
    message_->setText(text);
    message_->setToolTip(text);
    showYielding();
    // Starting again replaces the time left from an earlier message. Without the stop, that
    // earlier timer would clear a message meant to stay.
    if (timeoutMs > 0)
        messageTimer_->start(timeoutMs);
    else
        messageTimer_->stop();
}

void StatusStrip::clearMessage()
{
    messageTimer_->stop();
    message_->clear();
    message_->setToolTip({});
    showYielding();
}

void StatusStrip::showNotice(const QString& richText)
{
    notice_->setText(richText);
    notice_->show();
    showYielding();
}

void StatusStrip::clearNotice()
{
    notice_->clear();
    notice_->hide();
    showYielding();
}

void StatusStrip::showYielding()
{
    // isHidden tells the notice's own state; isVisible would also be false while the strip's
    // window is not shown yet.
    const bool room = message_->text().isEmpty() && notice_->isHidden();
    for (QLabel* part : yielding_)
        part->setVisible(room);
}

QString StatusStrip::currentMessage() const
{
    return message_->text();
}

QLabel* StatusStrip::addPart(const char* name, bool yieldsToMessages)
{
    auto* part = new QLabel(this);
    part->setObjectName(QLatin1String(name));
    part->setContentsMargins(8, 0, 8, 0);
    layout_->addWidget(part);
    if (yieldsToMessages)
        yielding_.append(part);
    return part;
}

int StatusStrip::lineHeight() const
{
    return fontMetrics().height() + 1;
}

}  // namespace vt::ui
