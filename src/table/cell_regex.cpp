/*
 * Wraps PCRE2 for Windows-1251 cells: compiles a pattern, matches it against a cell and builds the
 * text of a replacement. Copies of a CellRegex share one Compiled, which is filled in by the
 * constructor, while each has its own Scratch, which every match overwrites. matches(),
 * firstMatch() and replace() all go through match(), and groups() then reads the positions it left
 * in the Scratch. A RegexReplacement is parsed once against an expression, and replace() asks it
 * to append its text for each match found.
 */
#include "table/cell_regex.h"

// Has to stand before the include: it makes the unsuffixed PCRE2 names mean the 8-bit library, one
// unit to a Windows-1251 byte.
#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include <utility>

#include "table/regex_tables.h"

namespace vt {

namespace {

// The engine's own words for the rare faults; ours for those people make.
std::string compileReason(int code)
{
    switch (code) {
    case PCRE2_ERROR_END_BACKSLASH:
        return "«\\» в конце: после него нужен знак";
    case PCRE2_ERROR_UNKNOWN_ESCAPE:
        return "неизвестный знак после «\\»";
    case PCRE2_ERROR_QUANTIFIER_OUT_OF_ORDER:
        return "в «{}» первое число больше второго";
    case PCRE2_ERROR_QUANTIFIER_TOO_BIG:
        return "слишком большое число в «{}»";
    case PCRE2_ERROR_MISSING_SQUARE_BRACKET:
        return "не закрыта скобка «[»";
    case PCRE2_ERROR_CLASS_RANGE_ORDER:
        return "в диапазоне «[…]» первый знак стоит после второго";
    case PCRE2_ERROR_QUANTIFIER_INVALID:
        return "повторять нечего: перед «*», «+», «?» или «{» нет знака или группы";
    case PCRE2_ERROR_INVALID_AFTER_PARENS_QUERY:
        return "неизвестная конструкция после «(?»";
    case PCRE2_ERROR_MISSING_CLOSING_PARENTHESIS:
        return "не закрыта скобка «(»";
    case PCRE2_ERROR_BAD_SUBPATTERN_REFERENCE:
        return "ссылка на группу, которой нет";
    case PCRE2_ERROR_UNMATCHED_CLOSING_PARENTHESIS:
        return "лишняя скобка «)»: она ничего не закрывает";
    case PCRE2_ERROR_LOOKBEHIND_NOT_FIXED_LENGTH:
        return "проверка назад «(?<=…)» должна быть постоянной длины";
    case PCRE2_ERROR_UNKNOWN_POSIX_CLASS:
        return "неизвестный класс «[:…:]»";
    case PCRE2_ERROR_CLASS_INVALID_RANGE:
        return "такого диапазона в «[…]» не бывает";
    case PCRE2_ERROR_CODE_POINT_TOO_BIG:
        return "знака с таким кодом нет в Windows-1251";
    case PCRE2_ERROR_UTF_IS_DISABLED:
    case PCRE2_ERROR_UCP_IS_DISABLED:
        return "(*UTF) и (*UCP) не действуют: ячейки записаны в Windows-1251";
    default:
        break;
    }
    PCRE2_UCHAR text[256];
    // A negative result means that PCRE2 has no message for the code; the bare number is then
    // shown.
    if (pcre2_get_error_message(code, text, sizeof text) < 0)
        return "ошибка " + std::to_string(code);
    return reinterpret_cast<const char*>(text);
}

void freeCode(pcre2_code* code)
{
    pcre2_code_free(code);
}

}  // namespace

// The offset counts from 0 and the message from 1: offset 3 in a text of 10 reads «знак 4», while
// offset 10 is past the last byte and reads as the end. The base class is built first, so `reason`
// is still whole there and is moved into reason_ afterwards.
RegexError::RegexError(std::string reason, std::size_t offset, std::size_t textSize, bool inReplacement)
    : Error(std::string(inReplacement ? "Ошибка в тексте замены" : "Ошибка в регулярном выражении") + " (" +
            (offset >= textSize ? std::string(inReplacement ? "в конце" : "в конце выражения")
                                : "знак " + std::to_string(offset + 1)) +
            "): " + reason + "."),
      reason_(std::move(reason)), offset_(offset), atEnd_(offset >= textSize), inReplacement_(inReplacement)
{
}

std::string RegexError::place() const
{
    if (atEnd_)
        return inReplacement_ ? "в конце" : "в конце выражения";
    return "знак " + std::to_string(offset_ + 1);
}

// The compiled pattern with the facts asked of it once. It is not changed after the constructor of
// CellRegex, which is what lets copies share it.
struct CellRegex::Compiled {
    std::unique_ptr<pcre2_code, void (*)(pcre2_code*)> code{nullptr, freeCode};
    int groups = 0;
    // A lower bound, in bytes, on the text that can match; shorter cells are refused without
    // calling the engine.
    std::size_t minimumLength = 0;
    // A byte found in every match, in one case or the other when case is off; empty when PCRE2
    // reports none.
    std::optional<unsigned char> required;
};

// The engine's space for one match at a time, and the stack its compiled
// machine code runs on: it grows up to a megabyte for deep patterns.
struct CellRegex::Scratch {
    // The match data is sized from the pattern, so it has room for the whole match and every
    // group.
    explicit Scratch(const pcre2_code* code)
        : data(pcre2_match_data_create_from_pattern(code, nullptr)), context(pcre2_match_context_create(nullptr)),
          stack(pcre2_jit_stack_create(32 * 1024, 1024 * 1024, nullptr))
    {
        if (data == nullptr || context == nullptr)
            throw std::bad_alloc();
        // A missing stack is not an error: without one assigned, the machine code uses PCRE2's
        // default of 32K on the thread's own stack, and deep patterns reach its end sooner.
        if (stack != nullptr)
            pcre2_jit_stack_assign(context, nullptr, stack);
    }
    ~Scratch()
    {
        // The stack may be null here, which PCRE2's free functions accept.
        pcre2_jit_stack_free(stack);
        pcre2_match_context_free(context);
        pcre2_match_data_free(data);
    }
    // The members are owning raw pointers; a copied Scratch would free them twice.
    Scratch(const Scratch&) = delete;
    Scratch& operator=(const Scratch&) = delete;

    pcre2_match_data* data;
    pcre2_match_context* context;
    pcre2_jit_stack* stack;
};

CellRegex::CellRegex(std::string_view pattern, bool matchCase, bool wholeCell)
{
    auto compiled = std::make_shared<Compiled>();
    std::unique_ptr<pcre2_compile_context, void (*)(pcre2_compile_context*)> context(
        pcre2_compile_context_create(nullptr), pcre2_compile_context_free);
    if (!context)
        throw std::bad_alloc();
    // Gives the engine the letters, digits and case pairs of Windows-1251. PCRE2 keeps the pointer
    // and makes no copy, so the tables have to outlive every pattern compiled with them.
    pcre2_set_character_tables(context.get(), cp1251RegexTables().data());
    // The bytes are Windows-1251: a pattern may not switch to UTF-8. "$" is
    // the cell's end only, not also before a final line feed.
    std::uint32_t options = PCRE2_NEVER_UTF | PCRE2_NEVER_UCP | PCRE2_DOLLAR_ENDONLY;
    if (!matchCase)
        options |= PCRE2_CASELESS;
    // Anchoring inside the engine is not the same as comparing the match's length afterwards:
    // "a|ab" on the cell "ab" would stop at "a", but with the end anchored the engine goes on to
    // the second alternative and takes the whole cell.
    if (wholeCell)
        options |= PCRE2_ANCHORED | PCRE2_ENDANCHORED;
    int error = 0;
    PCRE2_SIZE offset = 0;
    compiled->code.reset(pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern.data()), pattern.size(), options,
                                       &error, &offset, context.get()));
    if (!compiled->code) {
        // Lack of memory says nothing about the pattern, so it is not reported as the user's
        // mistake.
        if (error == PCRE2_ERROR_NOMEMORY || error == PCRE2_ERROR_HEAP_FAILED)
            throw std::bad_alloc();
        throw RegexError(compileReason(error), offset, pattern.size());
    }
    pcre2_code* code = compiled->code.get();
    // Machine code where the engine has it for this processor; it matches
    // several times faster. Without it the interpreter matches the same.
    pcre2_jit_compile(code, PCRE2_JIT_COMPLETE);

    std::uint32_t value = 0;
    pcre2_pattern_info(code, PCRE2_INFO_CAPTURECOUNT, &value);
    compiled->groups = static_cast<int>(value);
    pcre2_pattern_info(code, PCRE2_INFO_MINLENGTH, &value);
    compiled->minimumLength = value;
    std::uint32_t type = 0;
    pcre2_pattern_info(code, PCRE2_INFO_FIRSTCODETYPE, &type);
    // Type 1 means that every match starts with one known byte, as "kg" does with 'k'. Otherwise
    // the last literal that a match must hold is taken: "[0-9]+x" has no fixed start but gives
    // 'x'.
    if (type == 1) {
        pcre2_pattern_info(code, PCRE2_INFO_FIRSTCODEUNIT, &value);
        compiled->required = static_cast<unsigned char>(value);
    } else {
        pcre2_pattern_info(code, PCRE2_INFO_LASTCODETYPE, &type);
        if (type == 1) {
            pcre2_pattern_info(code, PCRE2_INFO_LASTCODEUNIT, &value);
            compiled->required = static_cast<unsigned char>(value);
        }
    }
    // Sized from this very pattern; a Scratch made for another pattern could have too little room
    // for the groups.
    scratch_ = std::make_unique<Scratch>(code);
    compiled_ = std::move(compiled);
}

// Shares the compiled pattern but takes a new Scratch, so that the copy and the original can match
// at the same time on two threads.
CellRegex::CellRegex(const CellRegex& other)
    : compiled_(other.compiled_), scratch_(std::make_unique<Scratch>(other.compiled_->code.get()))
{
}

CellRegex& CellRegex::operator=(const CellRegex& other)
{
    if (this != &other) {
        // The allocation comes first: if it throws, both members are still the old, matching pair.
        scratch_ = std::make_unique<Scratch>(other.compiled_->code.get());
        compiled_ = other.compiled_;
    }
    return *this;
}

// The moves and the destructor are defined here, where Compiled and Scratch are complete types;
// destroying a Scratch needs its full definition.
CellRegex::CellRegex(CellRegex&&) noexcept = default;
CellRegex& CellRegex::operator=(CellRegex&&) noexcept = default;
CellRegex::~CellRegex() = default;

int CellRegex::groupCount() const
{
    return compiled_->groups;
}

std::size_t CellRegex::minimumLength() const
{
    return compiled_->minimumLength;
}

std::optional<unsigned char> CellRegex::requiredByte() const
{
    return compiled_->required;
}

// Returns 0 for no match and otherwise a positive number, leaving the positions in the Scratch.
// Though const, it writes there, so one object must not match on two threads at once. The whole
// subject is passed along with `from`, so lookbehinds and "^" still see the bytes before it.
int CellRegex::match(std::string_view subject, std::size_t from, unsigned flags) const
{
    const int rc = pcre2_match(compiled_->code.get(), reinterpret_cast<PCRE2_SPTR>(subject.data()), subject.size(),
                               from, flags, scratch_->data, scratch_->context);
    if (rc >= 0)
        return rc == 0 ? 1 : rc;  // 0: more groups than room, which cannot be
    if (rc == PCRE2_ERROR_NOMATCH)
        return 0;
    if (rc == PCRE2_ERROR_NOMEMORY)
        throw std::bad_alloc();
    // What remains are the engine's limits, such as the match limit or a full machine code stack.
    // Throwing keeps them from passing for "no match".
    throw Error("Регулярное выражение требует слишком много работы на ячейке длиной " +
                std::to_string(subject.size()) +
                " байт, и поиск остановлен. Упростите выражение: например, уберите повтор внутри повтора "
                "(«(a+)+»).");
}

// Pairs of start and end offsets: the whole match at [0] and [1], group 1 at [2] and [3]. They are
// valid after a successful match() and are overwritten by the next one on this object.
const std::size_t* CellRegex::groups() const
{
    return pcre2_get_ovector_pointer(scratch_->data);
}

bool CellRegex::matches(std::string_view cell) const
{
    return cell.size() >= compiled_->minimumLength && match(cell, 0, 0) > 0;
}

std::size_t CellRegex::firstMatch(std::string_view cell) const
{
    if (!matches(cell))
        return std::string_view::npos;
    // Reads what matches() has just left in the Scratch; no other match may come between the two.
    return groups()[0];
}

// Replaces every match and copies the bytes between them. The result is empty when nothing
// matched, which differs from a match whose replacement gives the same text. With "a*" and the
// replacement "x", "baac" becomes "xbxxcx": empty matches at 0, 3 and 4, and "aa" at 1.
std::optional<std::string> CellRegex::replace(std::string_view cell, const RegexReplacement& replacement) const
{
    if (cell.size() < compiled_->minimumLength)
        return std::nullopt;
    std::string out;
    bool matched = false;
    std::size_t at = 0;      // where the next match is looked for
    std::size_t copied = 0;  // the bytes of the cell before this are in `out`
    unsigned flags = 0;
    for (;;) {
        const int rc = match(cell, at, flags);
        if (rc == 0) {
            // After an empty match only a non-empty one may start at the same
            // place; when there is none, the search moves on a byte.
            if (flags == 0 || at >= cell.size())
                break;
            // The byte stepped over is not lost: `copied` stays behind, and the next append or the
            // tail takes it.
            ++at;
            flags = 0;
            continue;
        }
        const std::size_t* g = groups();
        // \K can set a match's start after its end; the match then counts
        // as the empty one at its end.
        const std::size_t start = std::min(g[0], g[1]);
        matched = true;
        out.append(cell.data() + copied, start - copied);
        replacement.appendTo(out, cell, g, compiled_->groups);
        copied = at = g[1];
        // After an empty match the same place is tried again, for a non-empty match starting
        // exactly there; without these flags the same empty match would come back forever.
        flags = g[0] == g[1] ? PCRE2_NOTEMPTY_ATSTART | PCRE2_ANCHORED : 0;
    }
    if (!matched)
        return std::nullopt;
    out.append(cell.data() + copied, cell.size() - copied);
    return out;
}

// Splits the text into literal pieces, marked by group -1, and group numbers: "$1-$2" gives group
// 1, "-", group 2. Errors carry the offset of the «$».
RegexReplacement::RegexReplacement(std::string_view text, const CellRegex& regex)
{
    std::string literal;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '$') {
            literal.push_back(text[i]);
            continue;
        }
        // A «$» at the very end gets '\0' here, which is neither «$» nor a digit, and so is
        // refused below.
        const char next = i + 1 < text.size() ? text[i + 1] : '\0';
        if (next == '$') {
            literal.push_back('$');
            ++i;
            continue;
        }
        if (next < '0' || next > '9')
            throw RegexError("после «$» нужна цифра группы (от 1 до 9, 0 — всё совпадение) или второй «$»", i,
                             text.size(), true);
        // One digit makes the number: "$12" is group 1 followed by the literal "2".
        const int group = next - '0';
        if (group > regex.groupCount())
            throw RegexError("в выражении нет группы " + std::to_string(group) + " (групп в нём: " +
                                 std::to_string(regex.groupCount()) + ")",
                             i, text.size(), true);
        if (!literal.empty())
            pieces_.push_back({std::move(literal), -1});
        // A moved-from string has no promised content, so it is emptied before the next literal
        // gathers in it.
        literal.clear();
        pieces_.push_back({{}, group});
        ++i;
    }
    if (!literal.empty())
        pieces_.push_back({std::move(literal), -1});
}

void RegexReplacement::appendTo(std::string& out, std::string_view subject, const std::size_t* groups,
                                int groupCount) const
{
    for (const Piece& piece : pieces_) {
        if (piece.group < 0) {
            out.append(piece.text);
            continue;
        }
        // The text was checked against the expression given to the constructor; this guards the
        // array below when the match comes from one with fewer groups.
        if (piece.group > groupCount)
            continue;
        const std::size_t begin = groups[2 * piece.group];
        const std::size_t end = groups[2 * piece.group + 1];
        // A group that took no part in the match, like the second in "(a)|(b)" on "a", has
        // PCRE2_UNSET for its offsets and adds nothing. Nor does one whose end is not after its
        // start.
        if (begin != PCRE2_UNSET && end > begin)
            out.append(subject.substr(begin, end - begin));
    }
}

}  // namespace vt
