#include "table/table_text_search.h"

#include <algorithm>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace vt {

namespace {

bool isSeparator(char c)
{
    return c == ';' || c == '\r' || c == '\n';
}

bool isLineEnd(char c)
{
    return c == '\r' || c == '\n';
}

// The number of lines that end in [from, to): every CR, and every LF that does
// not follow a CR. `data` is where the text begins, so the byte before `from`
// can be looked at.
std::size_t countLineEnds(const char* data, const char* from, const char* to)
{
    std::size_t count = 0;
    const char* p = from;
    if (p < to && p == data) {
        count += isLineEnd(*p) ? 1 : 0;
        ++p;
    }
#if defined(__SSE2__)
    const __m128i cr = _mm_set1_epi8('\r');
    const __m128i lf = _mm_set1_epi8('\n');
    for (; to - p >= 16; p += 16) {
        const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        const __m128i before = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p - 1));
        const __m128i lfAlone = _mm_andnot_si128(_mm_cmpeq_epi8(before, cr), _mm_cmpeq_epi8(block, lf));
        const __m128i ends = _mm_or_si128(_mm_cmpeq_epi8(block, cr), lfAlone);
        count += static_cast<std::size_t>(__builtin_popcount(static_cast<unsigned>(_mm_movemask_epi8(ends))));
    }
#endif
    for (; p < to; ++p)
        count += (*p == '\r' || (*p == '\n' && p[-1] != '\r')) ? 1 : 0;
    return count;
}

// The row and column of a position, worked out from those of an earlier one,
// so that the bytes between two matches are looked at once only.
class Placer {
public:
    explicit Placer(const char* data) : data_(data), at_(data) {}

    void moveTo(const char* p)
    {
        const char* lineStart = p;
        while (lineStart > at_ && !isLineEnd(lineStart[-1]))
            --lineStart;
        if (lineStart > at_) {
            row_ += static_cast<int>(countLineEnds(data_, at_, lineStart));
            col_ = 0;
        }
        col_ += static_cast<int>(std::count(lineStart, p, ';'));
        at_ = p;
    }
    int row() const { return row_; }
    int col() const { return col_; }

private:
    const char* data_;
    const char* at_;
    int row_ = 1;
    int col_ = 0;
};

const char* cellBegin(const char* data, const char* p)
{
    while (p > data && !isSeparator(p[-1]))
        --p;
    return p;
}

const char* cellEnd(const char* p, const char* end)
{
    while (p < end && !isSeparator(*p))
        ++p;
    return p;
}

// A regular expression is tried on each cell the lines hold (text after a
// line's last ';' only when there is some); where it names a byte that every
// match holds, only on the cells that hold the byte.
TextScanOutcome scanCellsForRegex(std::string_view bytes, const CellMatcher& matcher, const TextScanHooks& hooks)
{
    TextScanOutcome outcome;
    const char* const data = bytes.data();
    const char* const end = data + bytes.size();
    const bool everyCell = matcher.size() == 0;
    Placer placer(data);
    bool listing = true;
    // Each cell is looked at once: p is the start of a cell, or a place in
    // one whose bytes before p hold no byte that a match needs.
    const char* p = data;
    while (p < end) {
        const char* const stepEnd = p + std::min(kTextScanStep, static_cast<std::size_t>(end - p));
        while (p < stepEnd) {
            const char* const hit = matcher.find(p, stepEnd);
            if (hit == stepEnd) {
                p = stepEnd;
                break;
            }
            const char* const begin = everyCell ? hit : cellBegin(data, hit);
            const char* const stop = cellEnd(hit, end);
            const bool field = (stop < end && *stop == ';') || stop > begin;
            const std::string_view cell(begin, static_cast<std::size_t>(stop - begin));
            if (field && matcher.matchesCell(cell)) {
                ++outcome.matches;
                if (listing) {
                    placer.moveTo(begin);
                    listing = hooks.onCell(TextCellMatch{placer.row(), placer.col(), cell});
                }
            }
            p = stop + 1;
        }
        if (hooks.checkpoint && !hooks.checkpoint(static_cast<std::size_t>(std::min(p, end) - data))) {
            outcome.stopped = p < end;
            return outcome;
        }
    }
    return outcome;
}

}  // namespace

TextScanOutcome scanTableText(std::string_view bytes, const CellMatcher& matcher,
                              const TextScanHooks& hooks)
{
    TextScanOutcome outcome;
    if (matcher.regex() != nullptr && !matcher.empty() && !bytes.empty())
        return scanCellsForRegex(bytes, matcher, hooks);
    // Cells of a file never hold a separator, so such a query matches nothing.
    if (matcher.empty() || matcher.holdsSeparator() || bytes.empty())
        return outcome;
    const char* const data = bytes.data();
    const char* const end = data + bytes.size();
    const std::size_t n = matcher.size();
    const bool wholeCell = matcher.options().wholeCell;
    Placer placer(data);
    bool listing = true;

    // In steps, so that the caller hears of progress and can stop the scan.
    // A step takes the matches that begin in it.
    auto before = [end](const char* from, std::size_t length) {
        return from + std::min(length, static_cast<std::size_t>(end - from));
    };
    const char* p = data;
    while (p < end) {
        const char* const stepEnd = before(p, kTextScanStep);
        const char* const searchEnd = before(stepEnd, n - 1);
        while (p < stepEnd) {
            const char* hit = matcher.find(p, searchEnd);
            if (hit == searchEnd) {
                p = stepEnd;
                break;
            }
            const char* const after = hit + n;
            const bool cellStarts = hit == data || isSeparator(hit[-1]);
            const bool cellEnds = after == end || isSeparator(*after);
            if (wholeCell && !(cellStarts && cellEnds)) {
                p = hit + 1;
                continue;
            }
            const char* const cellStop = cellEnd(after, end);
            ++outcome.matches;
            if (listing) {
                placer.moveTo(hit);
                const char* const begin = cellBegin(data, hit);
                const std::string_view cell(begin, static_cast<std::size_t>(cellStop - begin));
                listing = hooks.onCell(TextCellMatch{placer.row(), placer.col(), cell});
            }
            p = cellStop;  // one match a cell
        }
        if (hooks.checkpoint && !hooks.checkpoint(static_cast<std::size_t>(p - data))) {
            outcome.stopped = p < end;
            return outcome;
        }
    }
    return outcome;
}

}  // namespace vt
