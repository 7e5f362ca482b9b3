/*
 * Indexes one block of text by byte offsets and answers look-ups of lines and ';'-separated fields
 * from it. The constructor fills the index in a single pass, and the look-ups only read it. A
 * look-up first gets a line's bounds from its group of lines, then finds the ';' before and after
 * the wanted field: by a plain scan in a short line, through stored counts in a long one. The
 * views handed out point into the object's own bytes, so they must not outlive them. The free
 * functions and the field reader work on bare text without an index.
 */
#include "table/file_text.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace vt {

namespace {

#if defined(__SSE2__)
__m128i load16(const char* p)
{
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
}
#endif

// The first CR or LF in [p, end), or end.
const char* findLineEnd(const char* p, const char* end)
{
#if defined(__SSE2__)
    const __m128i cr = _mm_set1_epi8('\r');
    const __m128i lf = _mm_set1_epi8('\n');
    for (; end - p >= 16; p += 16) {
        const __m128i block = load16(p);
        // Bit i of the mask stands for byte i of the block, so the lowest set bit is the first
        // line end.
        const int bits = _mm_movemask_epi8(
            _mm_or_si128(_mm_cmpeq_epi8(block, cr), _mm_cmpeq_epi8(block, lf)));
        if (bits != 0)
            return p + __builtin_ctz(static_cast<unsigned>(bits));
    }
#endif
    for (; p < end; ++p) {
        if (*p == '\r' || *p == '\n')
            return p;
    }
    return end;
}

// Past the line end at p: CR LF counts as one.
const char* afterLineEnd(const char* p, const char* end)
{
    // Needs p at a real line end: with p == end the result would lie past end. forEachLine checks
    // this first, and lineBegin steps only over lines that have another line after them.
    return p < end && *p == '\r' && p + 1 < end && p[1] == '\n' ? p + 2 : p + 1;
}

std::size_t countSemicolons(const char* p, const char* end)
{
    std::size_t count = 0;
#if defined(__SSE2__)
    const __m128i semicolon = _mm_set1_epi8(';');
    while (end - p >= 16) {
        // Byte counters take up to 255 blocks before they are summed.
        const auto blocks = std::min<std::size_t>(static_cast<std::size_t>(end - p) / 16, 255);
        __m128i counters = _mm_setzero_si128();
        // A matching byte compares as 0xFF, which is -1, so subtracting it adds one to that byte's
        // counter.
        for (std::size_t b = 0; b < blocks; ++b, p += 16)
            counters = _mm_sub_epi8(counters, _mm_cmpeq_epi8(load16(p), semicolon));
        // Sums the counters of each 8-byte half, at most 8 * 255 = 2040; the two sums lie in
        // 16-bit words 0 and 4.
        const __m128i sums = _mm_sad_epu8(counters, _mm_setzero_si128());
        count += static_cast<std::size_t>(_mm_cvtsi128_si32(sums))
                 + static_cast<std::size_t>(_mm_extract_epi16(sums, 4));
    }
#endif
    for (; p < end; ++p)
        count += *p == ';' ? 1 : 0;
    return count;
}

// The k-th ';' (from 0) in [p, end), or nullptr.
const char* findSemicolon(const char* p, const char* end, std::size_t k)
{
#if defined(__SSE2__)
    const __m128i semicolon = _mm_set1_epi8(';');
    for (; end - p >= 16; p += 16) {
        auto bits = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(load16(p), semicolon)));
        const auto found = static_cast<std::size_t>(__builtin_popcount(bits));
        if (k < found) {
            // Clears the k lowest set bits, so that the wanted one is lowest. With bits 10110 and
            // k = 2, 10000 is left and the result is p + 4.
            for (; k > 0; --k)
                bits &= bits - 1;
            return p + __builtin_ctz(bits);
        }
        k -= found;
    }
#endif
    for (; p < end; ++p) {
        // k drops only at a ';', as the right side is not evaluated for other bytes.
        if (*p == ';' && k-- == 0)
            return p;
    }
    return nullptr;
}

// Calls onLine(begin, end) for every line of `bytes`, without its line end.
template <typename OnLine>
void forEachLine(std::string_view bytes, OnLine onLine)
{
    const char* p = bytes.data();
    const char* const end = p + bytes.size();
    // The next CR and LF at or after p; memchr is far faster than a byte loop.
    // An empty view may have no data pointer, and memchr must not get a null one.
    auto next = [end](const char* from, char c) {
        if (from == end)
            return end;
        const void* hit = std::memchr(from, c, static_cast<std::size_t>(end - from));
        return hit ? static_cast<const char*>(hit) : end;
    };
    const char* cr = next(p, '\r');
    const char* lf = next(p, '\n');
    while (p < end) {
        // A hit is kept until p has passed it. Searching anew for each line would read a file
        // without any CR to its end every time.
        if (cr < p)
            cr = next(p, '\r');
        if (lf < p)
            lf = next(p, '\n');
        const char* q = std::min(cr, lf);
        onLine(p, q);
        // A line end at the very end of the bytes opens no further line: "a\n" is one line, and
        // empty bytes have none.
        p = q < end ? afterLineEnd(q, end) : end;
    }
}

int fieldCount(const char* begin, const char* end, std::size_t semicolons)
{
    // "a;b" and "a;b;" both have two fields, ";" has one and an empty line none.
    const bool textAfterLast = begin < end && end[-1] != ';';
    return static_cast<int>(semicolons) + (textAfterLast ? 1 : 0);
}

template <typename T>
void shrink(std::vector<T>& v)
{
    if (v.capacity() > v.size())
        v.shrink_to_fit();
}

}  // namespace

FileText::FileText(std::string bytes) : bytes_(std::move(bytes))
{
    // Checked before indexing, because the offsets below are narrowed to 32 bits.
    if (bytes_.size() > kMaxBytes)
        throw std::length_error("type table file too large");
    const char* const base = bytes_.data();
    auto offset = [base](const char* p) { return static_cast<std::uint32_t>(p - base); };

    std::uint32_t starts[kGroupLines];
    int inGroup = 0;
    // A group whose lines span many bytes keeps every line's start, so that
    // finding a line never reads through long lines before it.
    auto closeGroup = [&](std::uint32_t next) {
        const bool dense = next - groupStarts_.back() > kDenseSpan;
        groupDense_.push_back(dense ? static_cast<std::uint32_t>(denseStarts_.size()) : kSparse);
        if (dense)
            denseStarts_.insert(denseStarts_.end(), starts, starts + inGroup);
        inGroup = 0;
    };

    forEachLine(bytes_, [&](const char* begin, const char* end) {
        // A full group is closed only when the next line arrives, as that line's start is the
        // group's end. This must precede the store into starts, which has room for one group.
        if (inGroup == kGroupLines)
            closeGroup(offset(begin));
        if (inGroup == 0)
            groupStarts_.push_back(offset(begin));
        starts[inGroup++] = offset(begin);

        const auto length = static_cast<std::size_t>(end - begin);
        std::size_t semicolons = 0;
        if (length > kMarkSpan) {
            longLines_.push_back({static_cast<std::uint32_t>(lineCount_),
                                  static_cast<std::uint32_t>(marks_.size())});
            std::size_t at = 0;
            // Leaves (length - 1) / kMarkSpan marks, the count semicolon() relies on: 2048 bytes
            // give one mark, 2049 give two. Each mark is the running total from the line's start.
            for (; at + kMarkSpan < length; at += kMarkSpan) {
                semicolons += countSemicolons(begin + at, begin + at + kMarkSpan);
                marks_.push_back(static_cast<std::uint32_t>(semicolons));
            }
            semicolons += countSemicolons(begin + at, end);
        } else {
            semicolons = countSemicolons(begin, end);
        }
        width_ = std::max(width_, fieldCount(begin, end, semicolons));
        ++lineCount_;
    });
    if (inGroup > 0)
        closeGroup(offset(base + bytes_.size()));
    // This closing entry lets lineBegin read groupStarts_[group + 1] for the last group too.
    groupStarts_.push_back(offset(base + bytes_.size()));

    shrink(groupStarts_);
    shrink(groupDense_);
    shrink(denseStarts_);
    shrink(longLines_);
    shrink(marks_);
}

// Needs 0 <= line < lineCount_; the public methods check it.
const char* FileText::lineBegin(int line, const char** lineEnd) const
{
    const char* const base = bytes_.data();
    const auto group = static_cast<std::size_t>(line / kGroupLines);
    const int k = line % kGroupLines;
    const char* const groupEnd = base + groupStarts_[group + 1];
    if (groupDense_[group] != kSparse) {
        const std::uint32_t* starts = &denseStarts_[groupDense_[group]];
        const char* begin = base + starts[k];
        // The last line of a group or of the file has no later start in denseStarts_, so it ends
        // where the group does.
        const char* next =
            k + 1 < kGroupLines && line + 1 < lineCount_ ? base + starts[k + 1] : groupEnd;
        // What lies between the line's text and the next line is its line end.
        if (next > begin && next[-1] == '\n')
            --next;
        if (next > begin && next[-1] == '\r')
            --next;
        *lineEnd = next;
        return begin;
    }
    // A sparse group spans at most kDenseSpan bytes, which bounds this walk.
    const char* p = base + groupStarts_[group];
    for (int i = 0; i < k; ++i)
        p = afterLineEnd(findLineEnd(p, groupEnd), groupEnd);
    *lineEnd = findLineEnd(p, groupEnd);
    return p;
}

const char* FileText::semicolon(int line, const char* begin, const char* end, std::size_t k) const
{
    const auto length = static_cast<std::size_t>(end - begin);
    if (length <= kMarkSpan)
        return findSemicolon(begin, end, k);
    // The entry exists, since the constructor recorded each line that passes the same length test,
    // in rising order.
    const auto it = std::lower_bound(
        longLines_.begin(), longLines_.end(), static_cast<std::uint32_t>(line),
        [](const LongLine& l, std::uint32_t n) { return l.line < n; });
    const std::uint32_t* marks = marks_.data() + it->firstMark;
    const std::size_t count = (length - 1) / kMarkSpan;
    // The block of kMarkSpan bytes that holds the k-th ';'.
    const auto block = static_cast<std::size_t>(std::upper_bound(marks, marks + count, k) - marks);
    const std::size_t before = block == 0 ? 0 : marks[block - 1];
    const char* from = begin + block * kMarkSpan;
    const char* to = block == count ? end : from + kMarkSpan;
    return findSemicolon(from, to, k - before);
}

std::string_view FileText::line(int line) const
{
    if (line < 0 || line >= lineCount_)
        return {};
    const char* end = nullptr;
    const char* begin = lineBegin(line, &end);
    return {begin, static_cast<std::size_t>(end - begin)};
}

std::string_view FileText::field(int line, int col) const
{
    if (line < 0 || line >= lineCount_ || col < 0)
        return {};
    const char* end = nullptr;
    const char* begin = lineBegin(line, &end);
    const char* from = begin;
    if (col > 0) {
        const char* before = semicolon(line, begin, end, static_cast<std::size_t>(col) - 1);
        if (before == nullptr)
            return {};
        from = before + 1;
    }
    const char* to = nullptr;
    if (end - begin > static_cast<std::ptrdiff_t>(kMarkSpan))
        to = semicolon(line, begin, end, static_cast<std::size_t>(col));  // past a long field at once
    else if (from < end)
        to = static_cast<const char*>(std::memchr(from, ';', static_cast<std::size_t>(end - from)));
    if (to == nullptr)
        to = end;
    return {from, static_cast<std::size_t>(to - from)};
}

std::string_view FileText::fields(int line, int count) const
{
    if (line < 0 || line >= lineCount_ || count <= 0)
        return {};
    const char* end = nullptr;
    const char* begin = lineBegin(line, &end);
    // For "a;b;c" and a count of 2 this is the second ';', and the result is "a;b;".
    const char* last = semicolon(line, begin, end, static_cast<std::size_t>(count) - 1);
    if (last != nullptr)
        end = std::min(end, last + 1);
    return {begin, static_cast<std::size_t>(end - begin)};
}

int fieldCountOf(std::string_view line)
{
    const char* begin = line.data();
    const char* end = begin + line.size();
    return fieldCount(begin, end, countSemicolons(begin, end));
}

// Counts as the constructor does for width(), but builds no index.
int widestLineOf(std::string_view bytes)
{
    int width = 0;
    forEachLine(bytes, [&](const char* begin, const char* end) {
        width = std::max(width, fieldCount(begin, end, countSemicolons(begin, end)));
    });
    return width;
}

std::string_view FieldReader::next()
{
    const std::size_t semicolon = line_.find(';', pos_);
    const std::size_t stop = semicolon == std::string_view::npos ? line_.size() : semicolon;
    const std::string_view field = line_.substr(pos_, stop - pos_);
    // After a last field without ';' this is one past the size, which done() accepts; another call
    // would make substr throw.
    pos_ = stop + 1;
    return field;
}

}  // namespace vt
