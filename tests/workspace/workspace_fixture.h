#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <ostream>
#include <string>

#include "table/cell_table.h"
#include "table/table_writer.h"
#include "table/temp_dir.h"
#include "workspace/fake_ui.h"
#include "workspace/type_catalogue.h"
#include "workspace/workspace.h"

namespace vt::test {

inline constexpr const char* kShipsText = "s1;s2;\r\ns3;s4;\r\n";
inline constexpr const char* kLaserText = "l1;\r\n";
inline constexpr const char* kGatesText = "g1;g2;g3;\r\n";

inline int itemOf(const char* name)
{
    return *findType(name);
}

// The bytes of a file, or nullopt when there is none.
inline std::optional<std::string> fileBytes(const std::string& path)
{
    if (!std::filesystem::exists(path))
        return std::nullopt;
    return readBytes(path);
}

// Everything the user sees of the workspace, to show that a step changed
// none of it.
struct Snapshot {
    std::string typesDir, current, chosen, checked, fileName, text;
    bool shown;
    bool operator==(const Snapshot&) const = default;
};

inline void PrintTo(const Snapshot& s, std::ostream* os)
{
    *os << "{dir " << s.typesDir << ", current " << s.current << ", chosen " << s.chosen
        << ", checked " << s.checked << ", file " << s.fileName << ", prompt "
        << (s.shown ? "shown" : "hidden") << ", text \"" << s.text << "\"}";
}

// A types folder holding TShips, TLaser and TGates, a workspace over a fake
// user interface, and the table shown.
class WorkspaceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        writeBytes(file("TShips.txt"), kShipsText);
        writeBytes(file("TLaser.txt"), kLaserText);
        writeBytes(file("TGates.txt"), kGatesText);
        ws.FormCreate();
    }

    std::string file(const std::string& name) const { return dir.file(name); }

    void openShips() { ws.open(file("TShips.txt")); }

    // The table as "Да" would write it: the shown cells of rows 1 and on.
    std::string shownText() const { return TableText(table); }

    Snapshot snapshot() const
    {
        return {ws.TypesDir(),       ws.CurrentType(), ws.ChosenType(), ui.checkedName(),
                ws.currentFileName(), shownText(),      ui.shown};
    }

    TempDir dir;
    CellTable table;
    FakeUi ui;
    Workspace ws{table, ui};
};

}  // namespace vt::test
