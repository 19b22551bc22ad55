// Asks a program to close the way taskkill without /F, installers and updaters do: a
// WM_CLOSE posted to every top-level window of its process, hidden ones included. It waits for a
// file to appear first, so a test can time the request to a moment of the program's life.
//
//   orvela-close-politely <window title> <trigger file> <ready file>

#include "WideText.h"

#include <windows.h>

#include <string>

namespace
{
bool exists (const std::wstring& path) { return ::GetFileAttributesW (path.c_str()) != INVALID_FILE_ATTRIBUTES; }

BOOL CALLBACK closeWindowOfProcess (HWND window, LPARAM processId)
{
    DWORD owner = 0;
    ::GetWindowThreadProcessId (window, &owner);

    if (owner == (DWORD) processId)
        ::PostMessageW (window, WM_CLOSE, 0, 0);

    return TRUE;
}
} // namespace

int main (int argc, char** argv)
{
    if (argc != 4)
        return 2;

    const auto title = wide (argv[1]);
    const auto trigger = wide (argv[2]);
    const auto ready = wide (argv[3]);

    const auto window = ::FindWindowW (nullptr, title.c_str());
    DWORD processId = 0;

    if (window == nullptr || ::GetWindowThreadProcessId (window, &processId) == 0)
        return 3;

    ::CloseHandle (::CreateFileW (ready.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));

    while (! exists (trigger))
        ::Sleep (1);

    ::EnumWindows (closeWindowOfProcess, (LPARAM) processId);
    return 0;
}
