/*
 * Splits a path at its last separator into folder and file name, with isSeparator deciding what
 * counts as one.
 */
#include "table/native_file.h"

namespace vt::native {

std::size_t lastSeparator(std::string_view path)
{
    for (std::size_t i = path.size(); i > 0; --i) {
        if (isSeparator(path[i - 1]))
            return i - 1;
    }
    return std::string_view::npos;
}

std::string fileNameOf(const std::string& path)
{
    const std::size_t slash = lastSeparator(path);
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string folderOf(const std::string& path)
{
    const std::size_t slash = lastSeparator(path);
    if (slash == std::string::npos)
        return ".";
    // A separator at the front is kept, so "/a" gives "/" and not an empty path.
    return slash == 0 ? path.substr(0, 1) : path.substr(0, slash);
}

}  // namespace vt::native
