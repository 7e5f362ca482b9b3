#pragma once

#include <optional>
#include <string>
#include <string_view>

#include <QString>

namespace vt::ui {

// Cell text is Windows-1251 bytes; these turn it into what a person sees and
// back. Every one of the 256 bytes has a character, so decoding never fails.

// The characters of `bytes`, one per byte.
QString decodeCp1251(std::string_view bytes);

// The same text as it is drawn on one line: control bytes (CR, LF, NUL ...)
// become visible symbols instead of breaking or vanishing.
QString displayCp1251(std::string_view bytes);

// The bytes of `text`, or nothing when a character of it has no
// Windows-1251 byte. Such a character is never replaced by '?'.
std::optional<std::string> encodeCp1251(const QString& text);
// The same, appended to `out`; false, with `out` as it was, when a character
// has no Windows-1251 byte.
bool encodeCp1251Into(QStringView text, std::string& out);

// The first character (a whole surrogate pair where there is one) that has
// no Windows-1251 byte; empty when there is none.
QString firstCharOutsideCp1251(const QString& text);

}  // namespace vt::ui
