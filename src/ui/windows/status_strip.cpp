#include "ui/windows/status_strip.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QTimer>

namespace vt::ui {

StatusStrip::StatusStrip(QWidget* parent)
    : QWidget(parent), layout_(new QHBoxLayout(this)), message_(new QLabel(this)), messageTimer_(new QTimer(this))
{
    layout_->setContentsMargins(4, 0, 0, 0);
    layout_->setSpacing(0);
    message_->setObjectName(QStringLiteral("StatusMessage"));
    // A long message is cut rather than pushing the lasting parts away.
    message_->setMinimumWidth(0);
    message_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    layout_->addWidget(message_, 1);
    messageTimer_->setSingleShot(true);
    connect(messageTimer_, &QTimer::timeout, this, &StatusStrip::clearMessage);
}

void StatusStrip::showMessage(const QString& text, int timeoutMs)
{
    message_->setText(text);
    message_->setToolTip(text);
    for (QLabel* part : yielding_)
        part->setVisible(text.isEmpty());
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
    for (QLabel* part : yielding_)
        part->show();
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
