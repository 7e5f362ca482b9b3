/*
 * Matches a prepared query against single cells and scans long stretches of text for places where
 * a match may begin. The constructor reduces the query to a needle: the text itself, or one byte
 * that the expression requires. find() looks for the needle by its first and last bytes and
 * confirms each candidate with occursAt(). matchStart() uses that scan for text queries and hands
 * expressions to CellRegex, so for an expression a hit of find() is a hint and not yet a match.
 */
#include "table/cell_matcher.h"

#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "table/cp1251_case.h"

namespace vt {

CellMatcher::CellMatcher(std::string_view query, SearchOptions options)
    : options_(options), empty_(query.empty())
{
    if (empty_)
        return;
    if (options_.regex) {
        regex_.emplace(query, options_.matchCase, options_.wholeCell);
        // The expression may turn case off inside itself, "(?i)": the scan
        // takes either case of the byte.
        if (const std::optional<unsigned char> required = regex_->requiredByte())
            needle_.assign(1, static_cast<char>(*required));
    } else {
        // needleMatchesCase_ is set for text queries alone; for an expression it stays false, so
        // its required byte is folded below and found in both cases.
        needle_ = query;
        needleMatchesCase_ = options_.matchCase;
        holdsSeparator_ = needle_.find_first_of(";\r\n") != std::string::npos;
    }
    // An expression with no required byte leaves the needle empty, and front() and back() below
    // need at least one byte.
    if (needle_.empty())
        return;
    if (!needleMatchesCase_) {
        for (char& c : needle_)
            c = static_cast<char>(foldCp1251(c));
    }
    const auto first = static_cast<unsigned char>(needle_.front());
    const auto last = static_cast<unsigned char>(needle_.back());
    firstForms_[0] = first;
    lastForms_[0] = last;
    firstForms_[1] = needleMatchesCase_ ? first : kCp1251Upper[first];
    lastForms_[1] = needleMatchesCase_ ? last : kCp1251Upper[last];
}

bool CellMatcher::occursAt(const char* at) const
{
    if (needleMatchesCase_)
        return std::memcmp(at, needle_.data(), needle_.size()) == 0;
    // The needle was folded once in the constructor, so just the text is folded here.
    for (std::size_t i = 0; i < needle_.size(); ++i) {
        if (foldCp1251(at[i]) != static_cast<unsigned char>(needle_[i]))
            return false;
    }
    return true;
}

bool CellMatcher::matchesCell(std::string_view cell) const
{
    return matchStart(cell) != std::string_view::npos;
}

std::size_t CellMatcher::matchStart(std::string_view cell) const
{
    constexpr std::size_t none = std::string_view::npos;
    if (empty_)
        return none;
    if (regex_)
        return regex_->firstMatch(cell);
    // The sizes are compared first: occursAt() reads size() bytes and must not run past a shorter
    // cell.
    if (options_.wholeCell)
        return cell.size() == needle_.size() && occursAt(cell.data()) ? 0 : none;
    const char* end = cell.data() + cell.size();
    const char* hit = find(cell.data(), end);
    return hit == end ? none : static_cast<std::size_t>(hit - cell.data());
}

// Looks 16 starts at a time for the query's first byte together with its last
// byte (either form of each), so the bytes that can begin a match at all are
// few and only those are compared in full.
const char* CellMatcher::find(const char* from, const char* to) const
{
    const std::size_t n = needle_.size();
    // With no byte to look for, every position may begin a match of the expression, so the scan
    // cannot skip anything.
    if (n == 0)
        return regex_ && from < to ? from : to;
    if (from >= to || static_cast<std::size_t>(to - from) < n)
        return to;
    // The number of places where the needle still fits: 20 bytes and a needle of 3 give 18 starts,
    // 0 to 17. The vector loop takes 0 to 15 and the plain loop 16 and 17.
    const std::size_t starts = static_cast<std::size_t>(to - from) - n + 1;
    std::size_t i = 0;
#if defined(__SSE2__)
    const __m128i first0 = _mm_set1_epi8(static_cast<char>(firstForms_[0]));
    const __m128i first1 = _mm_set1_epi8(static_cast<char>(firstForms_[1]));
    const __m128i last0 = _mm_set1_epi8(static_cast<char>(lastForms_[0]));
    const __m128i last1 = _mm_set1_epi8(static_cast<char>(lastForms_[1]));
    for (; i + 16 <= starts; i += 16) {
        const __m128i head = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + i));
        // Byte k of this load is where the needle would end if it began at byte k of head. The
        // load stays within `to`, because i + 16 <= starts.
        const __m128i tail = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + i + n - 1));
        const __m128i heads = _mm_or_si128(_mm_cmpeq_epi8(head, first0), _mm_cmpeq_epi8(head, first1));
        const __m128i tails = _mm_or_si128(_mm_cmpeq_epi8(tail, last0), _mm_cmpeq_epi8(tail, last1));
        auto bits = static_cast<unsigned>(_mm_movemask_epi8(_mm_and_si128(heads, tails)));
        while (bits != 0) {
            // The lowest set bit is the earliest start, so candidates are tried from left to right
            // and the first hit is the leftmost.
            const char* at = from + i + static_cast<unsigned>(__builtin_ctz(bits));
            if (occursAt(at))
                return at;
            // Clears the lowest set bit, the candidate just refused.
            bits &= bits - 1;
        }
    }
#endif
    for (; i < starts; ++i) {
        const auto c = static_cast<unsigned char>(from[i]);
        if ((c == firstForms_[0] || c == firstForms_[1]) && occursAt(from + i))
            return from + i;
    }
    return to;
}

}  // namespace vt
