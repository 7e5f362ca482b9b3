/*
 * Checks folder names, reads table files whole and makes cell text fit for one line of output.
 * Names come in as UTF-8, while table bytes stay in Windows-1251 until escapedText converts them.
 */
#include "cli/cli_files.h"

#include <filesystem>
#include <optional>

#include "table/cp1251_text.h"
#include "table/errors.h"
#include "table/file_buffer.h"
#include "table/file_text.h"

namespace vt::cli {

bool isFolder(const std::string& utf8)
{
    std::error_code ignored;
    // A char8_t string makes the path read the name as UTF-8 on every system.
    const std::u8string name(reinterpret_cast<const char8_t*>(utf8.data()), utf8.size());
    return std::filesystem::is_directory(std::filesystem::path(name), ignored);
}

std::string typesFolder(std::string folder)
{
    if (!isFolder(folder))
        throw Error("папка «" + folder + "» не найдена");
    // An empty name is no folder and was refused above, so back() has a character to look at.
    if (folder.back() != '/' && folder.back() != '\\')
        folder += '/';
    return folder;
}

std::optional<std::string> readTableFileIfThere(const std::string& path)
{
    FileBuffer buffer;
    const std::optional<std::string_view> bytes = buffer.read(path, FileText::kMaxBytes);
    if (!bytes)
        return std::nullopt;
    // Copied, because the buffer behind the view ends with this function.
    return std::string(*bytes);
}

std::string readTableFile(const std::string& path)
{
    std::optional<std::string> bytes = readTableFileIfThere(path);
    if (!bytes)
        throw Error("файла «" + path + "» нет");
    return std::move(*bytes);
}

std::string escapedText(std::string_view bytes)
{
    std::string escaped;
    escaped.reserve(bytes.size());
    for (const char c : bytes) {
        switch (c) {
        case '\t': escaped += "\\t"; break;
        case '\0': escaped += "\\0"; break;
        case '\r': escaped += "\\r"; break;
        case '\n': escaped += "\\n"; break;
        case '\\': escaped += "\\\\"; break;
        default: escaped.push_back(c);
        }
    }
    // Converted last; the added escapes are ASCII and come through unchanged.
    return cp1251ToUtf8(escaped);
}

}  // namespace vt::cli
