#pragma once

#include <QString>

namespace vt::ui {

// The width box's conversion of text to a whole number. Accepts leading
// spaces, at most one sign, then decimal digits within the signed 32-bit
// range, or one to eight hexadecimal digits after "$", "x", "X", "0x" or
// "0X" taken as a 32-bit pattern, and nothing after the number.
// Throws vt::Error "'<text>' is not a valid integer value" otherwise.
int StrToInt(const QString& text);

}  // namespace vt::ui
