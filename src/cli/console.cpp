/*
 * Passes arguments in and text out as UTF-8, whatever the system's console uses. On Windows the
 * arguments are taken from the wide command line, and output goes through UTF-16 to the console or
 * to a code page when redirected; elsewhere bytes pass unchanged.
 */
#include "cli/console.h"

#include <cstdio>

#ifdef _WIN32
#include <windows.h>
#include <shellapi.h>
#endif

namespace vt::cli {

#ifdef _WIN32

namespace {

std::string toUtf8(const wchar_t* wide)
{
    // With a length of -1 the size includes the closing null: "ab" gives 3, and the string gets 2
    // characters.
    const int size = ::WideCharToMultiByte(CP_UTF8, 0, wide, -1, nullptr, 0, nullptr, nullptr);
    std::string out(size > 0 ? static_cast<std::size_t>(size - 1) : 0, '\0');
    if (size > 1)
        ::WideCharToMultiByte(CP_UTF8, 0, wide, -1, out.data(), size, nullptr, nullptr);
    return out;
}

bool write(DWORD which, std::string_view utf8)
{
    if (utf8.empty())
        return true;
    const HANDLE handle = ::GetStdHandle(which);
    const int length = static_cast<int>(utf8.size());
    std::wstring wide(static_cast<std::size_t>(::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), length, nullptr, 0)),
                      L'\0');
    ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), length, wide.data(), static_cast<int>(wide.size()));
    DWORD mode = 0;
    DWORD written = 0;
    // GetConsoleMode succeeds only for a real console, which takes UTF-16 directly.
    if (::GetConsoleMode(handle, &mode))
        return ::WriteConsoleW(handle, wide.data(), static_cast<DWORD>(wide.size()), &written, nullptr) != 0;
    // Redirected: the bytes a program reading the console's output expects.
    UINT codePage = ::GetConsoleOutputCP();
    // Zero means there is no console to ask, so the system's ANSI code page is used.
    if (codePage == 0)
        codePage = ::GetACP();
    const int size = ::WideCharToMultiByte(codePage, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0,
                                           nullptr, nullptr);
    std::string bytes(static_cast<std::size_t>(size), '\0');
    ::WideCharToMultiByte(codePage, 0, wide.data(), static_cast<int>(wide.size()), bytes.data(), size, nullptr,
                          nullptr);
    return ::WriteFile(handle, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) != 0
        && written == bytes.size();
}

}  // namespace

std::vector<std::string> utf8Arguments(int, char**)
{
    int count = 0;
    wchar_t** wide = ::CommandLineToArgvW(::GetCommandLineW(), &count);
    std::vector<std::string> args;
    // Starts at 1 to skip the program's name; a failed split gives an empty list.
    for (int i = 1; wide && i < count; ++i)
        args.push_back(toUtf8(wide[i]));
    ::LocalFree(wide);
    return args;
}

bool writeOut(std::string_view utf8)
{
    return write(STD_OUTPUT_HANDLE, utf8);
}

bool writeErr(std::string_view utf8)
{
    return write(STD_ERROR_HANDLE, utf8);
}

#else

std::vector<std::string> utf8Arguments(int argc, char** argv)
{
    // Skips the program's name, unless argc is 0 and there is none.
    return std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc);
}

bool writeOut(std::string_view utf8)
{
    // A full disk shows only when the buffer is flushed.
    const bool written = std::fwrite(utf8.data(), 1, utf8.size(), stdout) == utf8.size();
    // The flush comes first in the condition, so it runs even after a short write.
    return std::fflush(stdout) == 0 && written;
}

bool writeErr(std::string_view utf8)
{
    return std::fwrite(utf8.data(), 1, utf8.size(), stderr) == utf8.size();
}

#endif

}  // namespace vt::cli
