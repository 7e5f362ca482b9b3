#include "table/errors.h"

#include <cerrno>
#include <cstring>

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
    default:
        return std::strerror(error);
    }
}

}  // namespace vt
