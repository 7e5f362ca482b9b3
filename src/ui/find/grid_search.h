#pragma once

#include <functional>

#include <QString>

#include "table/cell_matcher.h"
#include "table/cell_search.h"

namespace vt::ui {

class StringGrid;

// Find and replace in the table a grid shows, from its current cell: a found
// cell becomes current and is scrolled into view, and every change is one
// undoable step. Query and replacement are what the user typed; they become
// Windows-1251 bytes once, and the search itself runs on the table's bytes.

struct SearchQuery {
    QString text;
    vt::SearchOptions options;
};

// What the status bar says after a command: nothing when all went as
// expected. A refusal (a text no cell can hold) also beeps.
struct SearchOutcome {
    QString message;
    bool refused = false;
    bool found = false;  // the current cell moved to a match
    bool stopped = false;  // the user stopped the search: the current cell stayed
};

// The next (or previous) matching cell after the current one, round the ends
// of the table; the current cell itself comes last. `goOn`, when given, is
// asked before each row; once it says no, the current cell stays.
SearchOutcome findInGrid(StringGrid& grid, const SearchQuery& query, vt::FindDirection direction,
                         const vt::SearchGoOn& goOn = {});

// Replaces the query in the current cell if it matches, then goes on to the
// next match (asking `goOn` as findInGrid does).
SearchOutcome replaceInGrid(StringGrid& grid, const SearchQuery& query, const QString& replacement,
                            const vt::SearchGoOn& goOn = {});

// Replaces the query in every matching cell, as one step. `onRow`, when
// given, is called after each row changed (to show progress).
SearchOutcome replaceAllInGrid(StringGrid& grid, const SearchQuery& query, const QString& replacement,
                               const std::function<void()>& onRow = {});

}  // namespace vt::ui
