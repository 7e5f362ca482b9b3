/*
 * Maps table names to file names and back, ignoring the case of ASCII letters. Finding a table's
 * file tries the exact name first and lists the folder when that does not settle it, so the answer
 * depends on what is on disk at the time of the call. Paths are joined by plain concatenation,
 * which is why a folder has to bring its own separator.
 */
#include "workspace/table_files.h"

#include <algorithm>
#include <vector>

#include "table/errors.h"
#include "table/native_file.h"
#include "workspace/type_catalogue.h"

namespace vt {

namespace {

// Bytes outside A to Z pass unchanged whatever the locale, so other letters match only byte for
// byte.
char lowerAscii(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool exists(const std::string& path)
{
    return native::entryExists(path);
}

// The names in `folder` equal to `fileName` ignoring case, sorted; none when
// the folder cannot be listed (the load or save then reports why).
std::vector<std::string> namesIgnoringCase(const std::string& folder, std::string_view fileName)
{
    std::vector<std::string> found;
    const std::optional<std::vector<std::string>> names = native::namesIn(folder.empty() ? "." : folder);
    if (!names)
        return found;
    for (const std::string& name : *names) {
        if (equalIgnoringCase(name, fileName))
            found.push_back(name);
    }
    // The order of a folder listing may vary; sorting keeps the names in the error message steady.
    std::sort(found.begin(), found.end());
    return found;
}

}  // namespace

bool equalIgnoringCase(std::string_view a, std::string_view b)
{
    // Given both ends, std::equal also compares the lengths, so a name that merely begins with the
    // other is not equal.
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](char x, char y) { return lowerAscii(x) == lowerAscii(y); });
}

std::optional<int> tableOfFileName(std::string_view fileName)
{
    // Guards the subtractions below, which would wrap round for a shorter name. A bare ".txt"
    // passes with an empty stem, which no catalogue name equals.
    if (fileName.size() < kTableExtension.size())
        return std::nullopt;
    const std::string_view extension = fileName.substr(fileName.size() - kTableExtension.size());
    const std::string_view stem = fileName.substr(0, fileName.size() - kTableExtension.size());
    if (!equalIgnoringCase(extension, kTableExtension))
        return std::nullopt;
    for (int i = 0; i < kTypeCount; ++i) {
        if (equalIgnoringCase(kTypeCatalogue[i].name, stem))
            return i;
    }
    return std::nullopt;
}

std::string tableFilePath(const std::string& folder, std::string_view name)
{
    const std::string fileName = std::string(name) + std::string(kTableExtension);
    const std::string exact = folder + fileName;
    if (exists(exact)) {
        // Where the file system ignores case (Windows), the exact name finds
        // a file of any spelling; the spelling the folder keeps is its name.
        if (!native::caseSensitiveNames()) {
            const std::vector<std::string> kept = namesIgnoringCase(folder, fileName);
            // No names, when the folder cannot be listed, or several leave the spelling open; the
            // exact path is then returned, as it was found to exist.
            if (kept.size() == 1)
                return folder + kept.front();
        }
        return exact;
    }
    const std::vector<std::string> found = namesIgnoringCase(folder, fileName);
    if (found.size() == 1)
        return folder + found.front();
    if (found.empty())
        return exact;
    std::string names;
    for (const std::string& each : found)
        names += (names.empty() ? "«" : ", «") + each + "»";
    throw Error("В папке «" + folder + "» таблица " + std::string(name) + " записана в нескольких "
                "файлах, имена которых различаются только регистром букв: " + names +
                ". Оставьте один из них (или переименуйте нужный в «" + fileName + "»).");
}

std::string backupPathOf(const std::string& tableFile)
{
    // The extension is added and replaces nothing: TSHIPS.TXT gives TSHIPS.TXT.old.
    return tableFile + std::string(kBackupExtension);
}

}  // namespace vt
