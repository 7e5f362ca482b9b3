/*
 * Turns errno values and byte counts into the Russian wording that error messages are built from.
 * systemReason gives a lower-case fragment without a final full stop, so a caller can put it after
 * a colon or add more text. Codes that call for the same wording share one phrase, so the code
 * can't be told back from the text. sizeText works in integers alone and cuts off rather than
 * rounds.
 */
#include "table/errors.h"

#include <cerrno>
#include <cstring>
#include <string>

namespace vt {

std::string systemReason(int error)
{
    switch (error) {
    case EACCES:
    case EPERM:
        return "нет доступа";
    case EROFS:
        return "файловая система доступна только для чтения";
    case ENOSPC:
        return "на диске нет места";
#ifdef EDQUOT
    case EDQUOT:
        return "превышена дисковая квота";
#endif
    case EFBIG:
        return "файл больше допустимого размера";
    case ENOENT:
    case ENOTDIR:
        return "нет такого файла или папки";
    case EISDIR:
        return "на месте файла находится папка";
    case EWOULDBLOCK:
        return "файл открыт другой программой";
    case ENAMETOOLONG:
        return "слишком длинное имя файла";
    case EIO:
        return "ошибка ввода-вывода";
    case ENOMEM:
        return "не хватает памяти";
    case EMFILE:
    case ENFILE:
        return "открыто слишком много файлов";
    case ELOOP:
        return "слишком много символьных ссылок подряд (возможно, ссылка указывает сама на себя)";
    case EBUSY:
    case ETXTBSY:
        return "файл занят системой или другой программой";
    case ENXIO:
    case ENODEV:
        return "устройство недоступно";
#ifndef _WIN32
    case ESTALE:
    case EHOSTDOWN:
#endif
    case ENOTCONN:
    case ETIMEDOUT:
    case EHOSTUNREACH:
    case ENETDOWN:
    case ENETUNREACH:
        return "сетевая папка недоступна";
    case EXDEV:
        return "файл находится на другом диске";
    case EOVERFLOW:
        return "файл слишком велик";
    case EINVAL:
        return "файловая система не поддерживает это действие";
    default:
        // The rare rest: the code for whoever looks it up, the system's own
        // words only in brackets.
        return "системная ошибка " + std::to_string(error) + " (" + std::strerror(error) + ")";
    }
}

std::string sizeText(std::uint64_t bytes)
{
    static constexpr const char* kUnits[] = {"КБ", "МБ", "ГБ", "ТБ"};
    if (bytes < 1024)
        return std::to_string(bytes) + " байт";
    // Tenths of the largest unit that leaves at least 1, with a decimal comma.
    int unit = 0;
    std::uint64_t whole = bytes / 1024;
    // Cut, not rounded: 1536 bytes give 15 % 10 = 5, so "1,5 КБ", and 2047 give 19 % 10 = 9, so
    // "1,9 КБ". The product can wrap only for sizes far beyond 1024 КБ, where the loop computes
    // the tenths anew.
    std::uint64_t tenths = bytes * 10 / 1024 % 10;
    while (whole >= 1024 && unit < 3) {
        // Must come before the division, which drops the remainder the tenths are taken from. The
        // last unit has no upper bound: 2048 ТБ stays as it is.
        tenths = whole * 10 / 1024 % 10;
        whole /= 1024;
        ++unit;
    }
    return std::to_string(whole) + (tenths != 0 ? "," + std::to_string(tenths) : "") + " " + kUnits[unit];
}

}  // namespace vt
