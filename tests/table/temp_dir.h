#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>

namespace vt::test {

// A path for the standard library from the program's UTF-8 path; a plain
// std::string would be read in the ANSI code page on Windows.
inline std::filesystem::path fsPath(std::string_view utf8)
{
    return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

inline std::string utf8Of(const std::filesystem::path& path)
{
    const std::u8string text = path.generic_u8string();
    return std::string(text.begin(), text.end());
}

// A fresh folder under the system's temporary folder, removed with everything
// in it when the test ends. path() ends with '/'.
class TempDir {
public:
    TempDir()
    {
        std::random_device random;
        const std::filesystem::path base = std::filesystem::temp_directory_path();
        for (int attempt = 0; attempt < 100 && path_.empty(); ++attempt) {
            std::string name = "vt-test-";
            for (int i = 0; i < 6; ++i)
                name.push_back("0123456789abcdefghijklmnopqrstuvwxyz"[random() % 36]);
            const std::filesystem::path dir = base / name;
            if (std::filesystem::create_directory(dir))
                path_ = utf8Of(dir) + "/";
        }
        if (path_.empty())
            throw std::runtime_error("cannot make a temporary folder");
    }
    ~TempDir()
    {
        std::error_code ignored;
        std::filesystem::permissions(fsPath(path_), std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, ignored);
        std::filesystem::remove_all(fsPath(path_), ignored);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& path() const { return path_; }
    std::string file(std::string_view name) const { return path_ + std::string(name); }

private:
    std::string path_;
};

inline void writeBytes(const std::string& path, std::string_view bytes)
{
    std::ofstream out(fsPath(path), std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out)
        throw std::runtime_error("cannot write " + path);
}

inline std::string readBytes(const std::string& path)
{
    std::ifstream in(fsPath(path), std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot read " + path);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Whether names in `dir` that differ only in letter case are two files: not
// on Windows, where tests that need two such files cannot run.
inline bool caseSensitiveFolder(const std::string& dir)
{
    writeBytes(dir + "case-probe", "");
    const bool sensitive = !std::filesystem::exists(fsPath(dir + "CASE-PROBE"));
    std::filesystem::remove(fsPath(dir + "case-probe"));
    return sensitive;
}

// The names in a folder, to see that a save left nothing behind.
inline std::set<std::string> namesIn(const std::string& dir)
{
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(fsPath(dir)))
        names.insert(utf8Of(entry.path().filename()));
    return names;
}

// A path as messages name it: with the system's separator, '\\' on Windows.
inline std::string shownPath(std::string path)
{
#ifdef _WIN32
    for (char& c : path) {
        if (c == '/')
            c = '\\';
    }
#endif
    return path;
}

// The user's state folder for as long as it lives, where saves keep their
// recovery files: $XDG_STATE_HOME, or %LOCALAPPDATA% on Windows. Programs
// started meanwhile inherit it.
class StateFolder {
public:
    StateFolder()
    {
#ifdef _WIN32
        ::_putenv_s("LOCALAPPDATA", dir_.path().c_str());
#else
        ::setenv("XDG_STATE_HOME", dir_.path().c_str(), 1);
#endif
    }
    // The recovery files kept there.
    std::set<std::string> recoveryFiles() const
    {
        const std::string folder = dir_.file("vantor-types");
        return std::filesystem::exists(fsPath(folder)) ? namesIn(folder) : std::set<std::string>();
    }

private:
    TempDir dir_;
};

}  // namespace vt::test
