#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "table/cell_regex.h"

namespace vt {

struct SearchOptions {
    // Off: letters match in either case (Windows-1251, see cp1251_case.h).
    bool matchCase = false;
    // On: a cell matches only when its whole text is the query; off: when the
    // query occurs anywhere in it.
    bool wholeCell = false;
    // On: the query is a regular expression, matched against one cell at a
    // time (see CellRegex).
    bool regex = false;
};

// A query ready to be matched against cells or against the text of whole
// lines. Query and text are Windows-1251 bytes. An empty query matches nothing.
//
// A text query is looked for as it is; a regular expression is matched cell
// by cell, and the fast scan of find() only passes over the bytes where no
// match can be: a byte that every match holds, when the expression has one.
// A copy of a matcher may be used on another thread than the original.
class CellMatcher {
public:
    // Throws RegexError when the options ask for a regular expression and
    // the query is not a valid one.
    CellMatcher(std::string_view query, SearchOptions options);

    bool empty() const { return empty_; }
    // The text query's size (the bytes a match of it takes).
    std::size_t size() const { return needle_.size(); }
    const SearchOptions& options() const { return options_; }
    // True when a text query holds ';', CR or LF, which no cell of a file holds.
    bool holdsSeparator() const { return holdsSeparator_; }
    // The regular expression; null for a text query.
    const CellRegex* regex() const { return regex_ ? &*regex_ : nullptr; }

    // Whether the cell's text matches, by all options.
    bool matchesCell(std::string_view cell) const;
    // Where in the cell the first match begins; npos when it does not match.
    std::size_t matchStart(std::string_view cell) const;

    // A text query: its first occurrence lying wholly in [from, to), under
    // the case option only. A regular expression: the first byte in [from,
    // to) that every match holds (in either case), or `from` when it names
    // none. `to` when there is none.
    const char* find(const char* from, const char* to) const;

    // Whether the text query occurs at `at`; [at, at + size()) must be readable.
    bool occursAt(const char* at) const;

private:
    SearchOptions options_;
    bool empty_ = true;
    // What the fast scan looks for: the text query, folded to lower case
    // unless case matters, or the byte every match of the expression holds.
    std::string needle_;
    bool needleMatchesCase_ = false;
    bool holdsSeparator_ = false;
    std::optional<CellRegex> regex_;
    // The two forms (upper and lower case, or the same byte twice) of the
    // needle's first and last byte, which the fast scan looks for.
    unsigned char firstForms_[2] = {0, 0};
    unsigned char lastForms_[2] = {0, 0};
};

}  // namespace vt
