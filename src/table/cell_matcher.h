#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace vt {

struct SearchOptions {
    // Off: letters match in either case (Windows-1251, see cp1251_case.h).
    bool matchCase = false;
    // On: a cell matches only when its whole text is the query; off: when the
    // query occurs anywhere in it.
    bool wholeCell = false;
};

// A query ready to be matched against cells or against the text of whole
// lines. Query and text are Windows-1251 bytes. An empty query matches nothing.
class CellMatcher {
public:
    CellMatcher(std::string_view query, SearchOptions options);

    bool empty() const { return query_.empty(); }
    std::size_t size() const { return query_.size(); }
    const SearchOptions& options() const { return options_; }
    // True when the query holds ';', CR or LF, which no cell of a file holds.
    bool holdsSeparator() const { return holdsSeparator_; }

    // Whether the cell's text matches, by both options.
    bool matchesCell(std::string_view cell) const;

    // The first occurrence of the query lying wholly in [from, to), under the
    // case option only; `to` when there is none.
    const char* find(const char* from, const char* to) const;

    // Whether the query occurs at `at`; [at, at + size()) must be readable.
    bool occursAt(const char* at) const;

private:
    std::string query_;  // folded to lower case unless case matters
    SearchOptions options_;
    bool holdsSeparator_ = false;
    // The two forms (upper and lower case, or the same byte twice) of the
    // query's first and last byte, which the fast scan looks for.
    unsigned char firstForms_[2] = {0, 0};
    unsigned char lastForms_[2] = {0, 0};
};

}  // namespace vt
