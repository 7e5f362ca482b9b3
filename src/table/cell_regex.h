#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "table/errors.h"

namespace vt {

// A fault in a regular expression or in its replacement text, with the place
// where it was noticed. what() is the whole message; reason() its cause alone.
class RegexError : public Error {
public:
    // `offset`: the byte of `text` where the fault was noticed; its size
    // (or more) for a fault noticed at the end.
    RegexError(std::string reason, std::size_t offset, std::size_t textSize, bool inReplacement = false);

    const std::string& reason() const { return reason_; }
    std::size_t offset() const { return offset_; }
    bool atEnd() const { return atEnd_; }
    bool inReplacement() const { return inReplacement_; }
    // "знак 7" or "конец выражения": where the fault is, for a message.
    std::string place() const;

private:
    std::string reason_;
    std::size_t offset_;
    bool atEnd_;
    bool inReplacement_;
};

class CellRegex;

// A replacement text for a regular expression: literal bytes, with $1 to $9
// for what the groups matched, $0 for the whole match and $$ for one "$".
// One digit follows a "$": "$10" is group 1 and then "0".
class RegexReplacement {
public:
    // Throws RegexError for a "$" followed by anything else, and for a group
    // the expression does not have.
    RegexReplacement(std::string_view text, const CellRegex& regex);

    // Appends the replacement of one match: `groups` holds the start and end
    // of the whole match and of each group in `subject` (a group that took no
    // part in the match has both at npos).
    void appendTo(std::string& out, std::string_view subject, const std::size_t* groups, int groupCount) const;

private:
    struct Piece {
        std::string text;  // literal bytes, when group is -1
        int group = -1;
    };
    std::vector<Piece> pieces_;
};

// A regular expression matched against one cell at a time: "^" and "$" are
// the cell's start and end. Pattern and cells are Windows-1251 bytes; letter
// case and the classes (\w, \d, \s, [[:alpha:]] …) follow that code page,
// Cyrillic included. Compiled once; a copy shares the compiled code and has
// its own space for matching, so one copy is used by one thread at a time.
class CellRegex {
public:
    // Throws RegexError when the pattern is not a valid expression.
    // matchCase off: letters match in either case. wholeCell: the expression
    // must match the whole cell.
    CellRegex(std::string_view pattern, bool matchCase, bool wholeCell);
    CellRegex(const CellRegex& other);
    CellRegex& operator=(const CellRegex& other);
    CellRegex(CellRegex&&) noexcept;
    CellRegex& operator=(CellRegex&&) noexcept;
    ~CellRegex();

    // The number of capturing groups.
    int groupCount() const;
    // The fewest bytes a match takes.
    std::size_t minimumLength() const;
    // A byte every match holds (in either letter case: both forms may need
    // looking for); none when the expression names no such byte.
    std::optional<unsigned char> requiredByte() const;

    // Whether the cell holds a match (with wholeCell: is one).
    // Throws vt::Error when the cell is too much work for the expression.
    bool matches(std::string_view cell) const;
    // Where the first match begins; npos when there is none.
    std::size_t firstMatch(std::string_view cell) const;
    // The cell with every match replaced, from left to right, as Perl's s///g
    // does (an empty match next to a non-empty one is not replaced twice);
    // none when nothing matches.
    std::optional<std::string> replace(std::string_view cell, const RegexReplacement& replacement) const;

private:
    struct Compiled;
    struct Scratch;
    // The match's return code: >0 a match whose groups are in the scratch
    // space, 0 for none. Throws for the engine's errors.
    int match(std::string_view subject, std::size_t from, unsigned flags) const;
    const std::size_t* groups() const;

    std::shared_ptr<const Compiled> compiled_;
    std::unique_ptr<Scratch> scratch_;
};

}  // namespace vt
