#pragma once

#include <array>
#include <optional>
#include <string_view>

namespace vt {

// One table of the types folder: its name (the Types menu caption and the
// file's base name) and the name of its Types menu item.
struct TypeEntry {
    std::string_view name;
    std::string_view itemName;
};

inline constexpr int kTypeCount = 47;

// The 47 tables in Types menu order (names sorted without regard to case).
extern const std::array<TypeEntry, kTypeCount> kTypeCatalogue;

// The catalogue index of `name` (exact, case-sensitive), if it is one.
std::optional<int> findType(std::string_view name);

inline constexpr std::string_view kStartType = "TShips";

}  // namespace vt
