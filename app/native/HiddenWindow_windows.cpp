/*
 * Registers a window class on demand and creates an untitled window of zero size from it.
 */
#include "app/native/HiddenWindow_windows.h"

namespace ORVELA
{

HWND createHiddenWindow (const wchar_t* className, WNDPROC procedure, HWND parent)
{
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = procedure;
    windowClass.hInstance = ::GetModuleHandleW (nullptr);
    windowClass.lpszClassName = className;

    // A repeated class name is no failure, but the class keeps the procedure of its first
    // registration.
    if (::RegisterClassW (&windowClass) == 0 && ::GetLastError() != ERROR_CLASS_ALREADY_EXISTS)
        return nullptr;

    const DWORD style = parent == nullptr ? WS_POPUP : 0;
    return ::CreateWindowExW (0, className, L"", style, 0, 0, 0, 0, parent, nullptr, windowClass.hInstance, nullptr);
}

} // namespace ORVELA
