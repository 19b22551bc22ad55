#pragma once

#include <windows.h>

namespace ORVELA
{

/** A window of the program's own that is never shown, for messages the system sends only to
    windows. Its class is registered by the first call that names it; later calls find it. With
    HWND_MESSAGE as parent it is a message-only window; with none it is a hidden top-level window,
    which the system also asks before the session ends. Null when it could not be made. */
HWND createHiddenWindow (const wchar_t* className, WNDPROC procedure, HWND parent);

} // namespace ORVELA
