#pragma once

#include <QString>

namespace vt::ui {

// "3 400": a count as the status bar shows it, thousands set apart by a
// no-break space.
QString groupedNumber(long long value);

}  // namespace vt::ui
