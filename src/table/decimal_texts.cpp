/*
 * Answers from cached blocks of 256 texts, each text in a slot of fixed size, so that a number
 * leads to its text by division alone.
 */
#include "table/decimal_texts.h"

#include <charconv>

namespace vt {

std::string_view DecimalTexts::of(int n) const
{
    const auto block = static_cast<std::size_t>(n / kPerBlock);
    // Growing the vector moves only the pointers; the character arrays stay in place, and so do
    // the views into them.
    if (block >= blocks_.size())
        blocks_.resize(block + 1);
    if (!blocks_[block]) {
        auto texts = std::make_unique<char[]>(kPerBlock * kSlot);
        for (int i = 0; i < kPerBlock; ++i) {
            char* slot = texts.get() + i * kSlot;
            const long long number = static_cast<long long>(block) * kPerBlock + i;
            const auto result = std::to_chars(slot + 1, slot + kSlot, number);
            slot[0] = static_cast<char>(result.ptr - (slot + 1));
        }
        blocks_[block] = std::move(texts);
    }
    // 300 is in block 1, slot 44, which holds the byte 3 and then "300".
    const char* slot = blocks_[block].get() + (n % kPerBlock) * kSlot;
    return {slot + 1, static_cast<std::size_t>(slot[0])};
}

void DecimalTexts::append(int n, std::string& out)
{
    char digits[kSlot];
    const auto result = std::to_chars(digits, digits + kSlot, n);
    out.append(digits, result.ptr);
}

}  // namespace vt
