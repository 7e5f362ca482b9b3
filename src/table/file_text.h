#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vt {

// The bytes of a loaded type table file, kept as one block, and an index that
// finds any line and any field of it without a string per cell.
//
// A line ends at CR LF, a lone CR or a lone LF; a last line without a line
// end is still a line. Fields are split at ';', and text after a line's last
// ';' is one more field.
//
// The index stays small whatever the bytes: the start of every 32nd line, and
// of every line in a group of lines longer than kDenseSpan bytes; for a line
// longer than kMarkSpan bytes, the count of ';' before every kMarkSpan-th
// byte. So finding a line or a field reads at most a few kilobytes.
class FileText {
public:
    // The largest file a table takes: offsets are 32 bits, counts are ints.
    static constexpr std::size_t kMaxBytes = std::size_t{1} << 30;

    FileText() = default;
    // Indexes `bytes`, which must be at most kMaxBytes long. Throws
    // std::bad_alloc when memory runs out.
    explicit FileText(std::string bytes);

    int lineCount() const { return lineCount_; }
    std::size_t byteCount() const { return bytes_.size(); }
    // The number of fields of the widest line.
    int width() const { return width_; }

    // Line `line` (from 0) without its line end.
    std::string_view line(int line) const;
    // Field `col` of a line; empty when the line has no such field.
    std::string_view field(int line, int col) const;
    // The line's first `count` fields, each with the ';' after it, as the
    // line holds them; the whole line when it has no more than `count`.
    std::string_view fields(int line, int count) const;

private:
    static constexpr int kGroupLines = 32;
    static constexpr std::uint32_t kDenseSpan = 1024;
    static constexpr std::uint32_t kMarkSpan = 1024;
    static constexpr std::uint32_t kSparse = UINT32_MAX;

    struct LongLine {
        std::uint32_t line;
        std::uint32_t firstMark;  // its marks in marks_: one per kMarkSpan bytes after the first
    };

    const char* lineBegin(int line, const char** end) const;
    // The k-th ';' (from 0) of a line, or nullptr.
    const char* semicolon(int line, const char* begin, const char* end, std::size_t k) const;

    std::string bytes_;
    int lineCount_ = 0;
    int width_ = 0;
    std::vector<std::uint32_t> groupStarts_;  // one per group, then the end of the bytes
    std::vector<std::uint32_t> groupDense_;   // where a group's line starts lie in denseStarts_
    std::vector<std::uint32_t> denseStarts_;
    std::vector<LongLine> longLines_;          // by line
    std::vector<std::uint32_t> marks_;
};

// The number of fields of a line: its ';' and any text after the last one.
int fieldCountOf(std::string_view line);

// The number of fields of the widest line of `bytes`.
int widestLineOf(std::string_view bytes);

// Walks the fields of one line (without its line end) from the first.
class FieldReader {
public:
    explicit FieldReader(std::string_view line) : line_(line) {}
    bool done() const { return pos_ >= line_.size(); }
    // The next field; call only while !done().
    std::string_view next();

private:
    std::string_view line_;
    std::size_t pos_ = 0;
};

}  // namespace vt
