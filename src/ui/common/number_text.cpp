/*
 * Groups digits from the right, so no insertion shifts a later cut: 1234567 splits at 4, then 1.
 */
#include "ui/common/number_text.h"

namespace vt::ui {

QString groupedNumber(long long value)
{
    QString digits = QString::number(value < 0 ? -value : value);
    for (qsizetype at = digits.size() - 3; at > 0; at -= 3)
        digits.insert(at, QChar(0x00A0));
    return value < 0 ? QStringLiteral("-") + digits : digits;
}

}  // namespace vt::ui
