/*
 * Pins the catalogue of table types to a list written out by hand, so that a changed, moved or
 * missing entry shows up here. One test compares names, item names and positions entry by entry,
 * another checks the ordering rule on its own, and the last checks that lookup by name is exact.
 * An entry added to the catalogue has to be added to the list at the same position.
 */
#include "workspace/type_catalogue.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <string_view>
#include <utility>

namespace vt {
namespace {

// The Types menu as it must read, top to bottom: caption and item name.
constexpr std::pair<std::string_view, std::string_view> kExpected[] = {
    {"Animations", "Animations1"},
    {"Bodies", "Bodies1"},
    {"BodyData", "BodyData1"},
    {"Components", "Components1"},
    {"CutData", "CutDatatxt1"},
    {"Dummies", "Dummies1"},
    {"Effects", "Effects1"},
    {"Globals", "Globals1"},
    {"IconData", "IconData1"},
    {"Jobs", "Jobs1"},
    {"JobWings", "JobWings1"},
    {"Lensflares", "Lensflares1"},
    {"LightTypes", "LightTypes1"},
    {"Matches", "Matches1"},
    {"Materials", "Materials1"},
    {"MRUValues", "MRUValues1"},
    {"Particles3", "Particles31"},
    {"Skins", "Skins1"},
    {"Sounds", "Sounds1"},
    {"TAsteroids", "Asteroids1"},
    {"TBackgrounds", "Backgrounds1"},
    {"TBullets", "Bullets1"},
    {"TCockpits", "Cockpits1"},
    {"TDebris", "Debris1"},
    {"TDocks", "Docks1"},
    {"TDocksWrecks", "DocksWrecks1"},
    {"TFactories", "Factories1"},
    {"TFactoriesWrecks", "FactoriesWrecks1"},
    {"TGates", "Gates1"},
    {"TLaser", "Laser1"},
    {"TMissiles", "Missiles1"},
    {"TNebula", "Nebula1"},
    {"TPlanets", "Planets1"},
    {"TShields", "Shields1"},
    {"TShips", "Ships1"},
    {"TShipsWrecks", "ShipsWrecks1"},
    {"TSpecial", "Special1"},
    {"TSuns", "Suns1"},
    {"TWareB", "WareB1"},
    {"TWareE", "WareE1"},
    {"TWareF", "WareF1"},
    {"TWareM", "WareM1"},
    {"TWareN", "WareN1"},
    {"TWareT", "WareT1"},
    {"VideoLists", "VideoLists1"},
    {"Videos", "Videos1"},
    {"WareLists", "WareLists1"},
};

TEST(TypeCatalogue, HoldsTheMenuNamesInOrderWithTheirItemNames)
{
    // Must stop the test when the sizes differ, since the loop indexes both tables by the same
    // number.
    ASSERT_EQ(std::size(kExpected), kTypeCatalogue.size());
    for (int i = 0; i < kTypeCount; ++i) {
        SCOPED_TRACE(kExpected[i].first);
        EXPECT_EQ(kTypeCatalogue[i].name, kExpected[i].first);
        EXPECT_EQ(kTypeCatalogue[i].itemName, kExpected[i].second);
        EXPECT_EQ(findType(kExpected[i].first), i);
    }
}

// Plain byte order would not do: it puts JobWings before Jobs, as 'W' sorts below 's', while the
// menu has Jobs first.
TEST(TypeCatalogue, IsSortedWithoutRegardToCase)
{
    const auto lessIgnoringCase = [](const TypeEntry& a, const TypeEntry& b) {
        return std::lexicographical_compare(
            a.name.begin(), a.name.end(), b.name.begin(), b.name.end(), [](char x, char y) {
                return std::tolower(static_cast<unsigned char>(x)) <
                       std::tolower(static_cast<unsigned char>(y));
            });
    };
    EXPECT_TRUE(std::is_sorted(kTypeCatalogue.begin(), kTypeCatalogue.end(), lessIgnoringCase));
}

TEST(TypeCatalogue, FindsOnlyExactNames)
{
    // Counted from zero, TShips is entry 34 of the list above, so a name inserted before it shifts
    // this number.
    EXPECT_EQ(findType(kStartType), 34);
    // Unlike the lookup by file name, this one refuses other cases, an extension and a trailing
    // space.
    for (std::string_view name : {"tships", "TSHIPS", "Ships", "TShips.txt", "TShips ", ""}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(findType(name), std::nullopt);
    }
}

}  // namespace
}  // namespace vt
