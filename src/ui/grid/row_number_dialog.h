#pragma once

#include <optional>

class QWidget;

namespace vt::ui {

// «Перейти к строке»: asks for a row number from `first` to `last`,
// offering `current`; nothing when the user cancels. The box is wide enough
// for its whole title, which a window manager would otherwise cut.
std::optional<int> askRowNumber(QWidget* parent, int first, int last, int current);

}  // namespace vt::ui
