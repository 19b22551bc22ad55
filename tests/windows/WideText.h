#pragma once

#include <windows.h>

#include <string>

/** A UTF-8 command-line argument as the wide text the Windows API takes. */
inline std::wstring wide (const char* text)
{
    const auto length = ::MultiByteToWideChar (CP_UTF8, 0, text, -1, nullptr, 0);
    std::wstring result ((size_t) (length > 0 ? length - 1 : 0), L'\0');
    ::MultiByteToWideChar (CP_UTF8, 0, text, -1, result.data(), length);
    return result;
}
