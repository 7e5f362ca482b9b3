/*
 * Holds the fixed list of tables and finds a name in it by a linear scan. An entry's position is
 * its identity: the workspace passes these indexes around, and the search request's array of files
 * is addressed by them. Inserting or moving an entry therefore changes what the indexes mean, and
 * kTypeCount has to follow the length of the list. Too few entries would still compile, leaving
 * empty names at the end.
 */
#include "workspace/type_catalogue.h"

namespace vt {

// An item's name is its caption without a leading "T", followed by "1"; the
// one exception is the item of "CutData", named CutDatatxt1.
const std::array<TypeEntry, kTypeCount> kTypeCatalogue{{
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
}};

// Case counts here, unlike in tableOfFileName: "TShips" gives 34, while "tships" gives nullopt.
std::optional<int> findType(std::string_view name)
{
    for (int i = 0; i < kTypeCount; ++i) {
        if (kTypeCatalogue[i].name == name)
            return i;
    }
    return std::nullopt;
}

}  // namespace vt
