#include "table/errors.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <utility>

namespace vt {
namespace {

TEST(SystemReason, SpeaksRussianForTheCommonCausesAndNumbersTheRest)
{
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

}  // namespace
}  // namespace vt
