/*
 * Compares the texts that users read, the reason for a system error number and a size in bytes,
 * with expected Russian strings held in tables of cases.
 */
#include "table/errors.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <string>
#include <utility>

namespace vt {
namespace {

TEST(SystemReason, SpeaksRussianForTheCommonCausesAndNumbersTheRest)
{
    // EPROTO stands for the numbers without a wording of their own: the text then gives the number
    // and, in brackets, what strerror says.
    const std::pair<int, std::string> cases[] = {
        {EACCES, "нет доступа"},
        {EPERM, "нет доступа"},
        {EROFS, "файловая система доступна только для чтения"},
        {ENOSPC, "на диске нет места"},
        {EDQUOT, "превышена дисковая квота"},
        {EFBIG, "файл больше допустимого размера"},
        {ENOENT, "нет такого файла или папки"},
        {ENOTDIR, "нет такого файла или папки"},
        {EISDIR, "на месте файла находится папка"},
        {EWOULDBLOCK, "файл открыт другой программой"},
        {ENAMETOOLONG, "слишком длинное имя файла"},
        {EIO, "ошибка ввода-вывода"},
        {ENOMEM, "не хватает памяти"},
        {ESTALE, "сетевая папка недоступна"},
        {ENOTCONN, "сетевая папка недоступна"},
        {EXDEV, "файл находится на другом диске"},
        {EPROTO, "системная ошибка " + std::to_string(EPROTO) + " (" + std::strerror(EPROTO) + ")"},
    };
    for (const auto& [error, reason] : cases)
        EXPECT_EQ(systemReason(error), reason) << std::strerror(error);
}

TEST(SizeText, GivesTheLargestWholeUnitWithTenthsAndADecimalComma)
{
    // Units step by 1024, so 1536 / 1024 gives 1,5 КБ and 3 << 29, which is 1.5 * 2^30, gives 1,5
    // ГБ. The 64-bit operands matter: 30 << 30 overflows an int.
    const std::pair<std::uint64_t, std::string> cases[] = {
        {0, "0 байт"},
        {1023, "1023 байт"},
        {1024, "1 КБ"},
        {1536, "1,5 КБ"},
        {std::uint64_t{300} << 20, "300 МБ"},
        {std::uint64_t{3} << 29, "1,5 ГБ"},
        {std::uint64_t{30} << 30, "30 ГБ"},
    };
    for (const auto& [bytes, text] : cases)
        EXPECT_EQ(sizeText(bytes), text) << bytes;
}

}  // namespace
}  // namespace vt
