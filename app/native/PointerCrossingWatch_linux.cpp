#include "app/native/PointerCrossingWatch.h"

#include <utility>

// After JUCE: Xlib's macros (KeyPress, None, Bool) would clash with JUCE's names.
#include <X11/Xlib.h>

namespace ORVELA
{

PointerCrossingWatch::PointerCrossingWatch (XConnection& connectionToUse, Callbacks callbacksToUse)
    : connection (connectionToUse), callbacks (std::move (callbacksToUse))
{
    if (connection.isOpen())
        connection.addListener (*this);
}

void PointerCrossingWatch::watch (unsigned long windowToWatch)
{
    if (! connection.isOpen())
        return;

    window = windowToWatch;
    XSelectInput (connection.getDisplay(), window, EnterWindowMask | LeaveWindowMask);
    connection.flush();
}

void PointerCrossingWatch::take (const XEvent& event)
{
    // An ordinary crossing of the window's own edge: not one caused by a grab, nor a move between
    // the window and a window inside it.
    if (event.type != EnterNotify && event.type != LeaveNotify)
        return;

    const auto& crossing = event.xcrossing;

    if (window != 0 && crossing.window == window && crossing.mode == NotifyNormal &&
        crossing.detail != NotifyInferior)
        lastCrossing = event.type;
}

void PointerCrossingWatch::deliver()
{
    const auto crossing = std::exchange (lastCrossing, 0);

    if (crossing == LeaveNotify && callbacks.leftForUnknownSurface && pointerIsOverNoWindow())
        callbacks.leftForUnknownSurface();
    else if (crossing == EnterNotify && callbacks.entered)
        callbacks.entered();
}

bool PointerCrossingWatch::pointerIsOverNoWindow() const
{
    // Asked once per crossing, never while the pointer stays put. Under a plain X server the
    // pointer is over no window only on the bare root, away from the program's window.
    Window root = 0, child = 0;
    int rootX = 0, rootY = 0, windowX = 0, windowY = 0;
    unsigned int mask = 0;
    const auto sameScreen = XQueryPointer (connection.getDisplay(), connection.getRoot(), &root, &child, &rootX,
                                           &rootY, &windowX, &windowY, &mask);
    return sameScreen && child == None;
}

} // namespace ORVELA
