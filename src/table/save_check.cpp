/*
 * Finds out what a load and save would change by doing both in memory. The input with its line
 * ends made CR LF is the expected text, and whatever else differs in the saved text is reported by
 * its offset.
 */
#include "table/save_check.h"

#include <algorithm>
#include <string>

#include "table/cell_table.h"
#include "table/table_reader.h"
#include "table/table_writer.h"

namespace vt {

SaveCheck checkSave(std::string_view bytes)
{
    SaveCheck check;
    // The file as a save would write it if line ends were all it changed.
    std::string expected;
    expected.reserve(bytes.size() + bytes.size() / 16 + 2);
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const char c = bytes[i];
        if (c == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') {
            expected += "\r\n";
            ++i;
        } else if (c == '\r' || c == '\n') {
            // For "a\nb" this counts one LF end, and the expected text becomes "a\r\nb\r\n" with
            // the final break added below.
            ++(c == '\r' ? check.crEnds : check.lfEnds);
            expected += "\r\n";
        } else {
            expected.push_back(c);
        }
    }
    if (!bytes.empty() && bytes.back() != '\r' && bytes.back() != '\n') {
        check.noFinalBreak = true;
        expected += "\r\n";
    }

    CellTable table;
    LoadTableCR(table, bytes);
    check.rows = table.RowCount() - table.FixedRows();
    check.columns = table.ColCount();
    const std::string saved = TableText(table);
    if (saved != expected) {
        const auto [at, ignored] = std::mismatch(saved.begin(), saved.end(), expected.begin(), expected.end());
        // An offset into the saved text, not into `bytes`: every line end widened before it shifts
        // it by one.
        check.otherChangeAt = static_cast<std::size_t>(at - saved.begin());
    }
    return check;
}

}  // namespace vt
