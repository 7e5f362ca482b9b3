#include "table/cell_matcher.h"

#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "table/cp1251_case.h"

namespace vt {

CellMatcher::CellMatcher(std::string_view query, SearchOptions options)
    : query_(query), options_(options)
{
    if (query_.empty())
        return;
    holdsSeparator_ = query_.find_first_of(";\r\n") != std::string::npos;
    if (!options_.matchCase) {
        for (char& c : query_)
            c = static_cast<char>(foldCp1251(c));
    }
    const auto first = static_cast<unsigned char>(query_.front());
    const auto last = static_cast<unsigned char>(query_.back());
    firstForms_[0] = first;
    lastForms_[0] = last;
    firstForms_[1] = options_.matchCase ? first : kCp1251Upper[first];
    lastForms_[1] = options_.matchCase ? last : kCp1251Upper[last];
}

bool CellMatcher::occursAt(const char* at) const
{
    if (options_.matchCase)
        return std::memcmp(at, query_.data(), query_.size()) == 0;
    for (std::size_t i = 0; i < query_.size(); ++i) {
        if (foldCp1251(at[i]) != static_cast<unsigned char>(query_[i]))
            return false;
    }
    return true;
}

bool CellMatcher::matchesCell(std::string_view cell) const
{
    if (query_.empty())
        return false;
    if (options_.wholeCell)
        return cell.size() == query_.size() && occursAt(cell.data());
    const char* end = cell.data() + cell.size();
    return find(cell.data(), end) != end;
}

// Looks 16 starts at a time for the query's first byte together with its last
// byte (either form of each), so the bytes that can begin a match at all are
// few and only those are compared in full.
const char* CellMatcher::find(const char* from, const char* to) const
{
    const std::size_t n = query_.size();
    if (n == 0 || from >= to || static_cast<std::size_t>(to - from) < n)
        return to;
    const std::size_t starts = static_cast<std::size_t>(to - from) - n + 1;
    std::size_t i = 0;
#if defined(__SSE2__)
    const __m128i first0 = _mm_set1_epi8(static_cast<char>(firstForms_[0]));
    const __m128i first1 = _mm_set1_epi8(static_cast<char>(firstForms_[1]));
    const __m128i last0 = _mm_set1_epi8(static_cast<char>(lastForms_[0]));
    const __m128i last1 = _mm_set1_epi8(static_cast<char>(lastForms_[1]));
    for (; i + 16 <= starts; i += 16) {
        const __m128i head = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + i));
        const __m128i tail = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + i + n - 1));
        const __m128i heads = _mm_or_si128(_mm_cmpeq_epi8(head, first0), _mm_cmpeq_epi8(head, first1));
        const __m128i tails = _mm_or_si128(_mm_cmpeq_epi8(tail, last0), _mm_cmpeq_epi8(tail, last1));
        auto bits = static_cast<unsigned>(_mm_movemask_epi8(_mm_and_si128(heads, tails)));
        while (bits != 0) {
            const char* at = from + i + static_cast<unsigned>(__builtin_ctz(bits));
            if (occursAt(at))
                return at;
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
