#pragma once

#include "app/native/XConnection.h"

#include <functional>

namespace ORVELA
{

/** Follows the pointer's crossings of one X window (the program's own) and tells when the pointer
    leaves it for a surface the X server does not know, and when it is back. Under XWayland the
    pointer is then over a native Wayland window or the desktop, and the X server goes on
    reporting the last position it saw, possibly inside the window, so JUCE hears no exit. */
class PointerCrossingWatch final : private XConnection::Listener
{
public:
    struct Callbacks
    {
        /** The pointer left the watched window and the X server sees it over no window at all. */
        std::function<void()> leftForUnknownSurface;
        std::function<void()> entered; ///< the pointer is over the watched window again
    };

    PointerCrossingWatch (XConnection& connection, Callbacks callbacks);

    /** Starts following the crossings of the given X window. Any number of clients may follow a
        window's crossings; JUCE's own selection is untouched. */
    void watch (unsigned long window);

    /** The window watched; 0 before watch(). */
    unsigned long getWindow() const { return window; }

private:
    void take (const _XEvent& event) override;
    void deliver() override;
    bool pointerIsOverNoWindow() const;

    XConnection& connection;
    Callbacks callbacks;
    unsigned long window = 0;
    int lastCrossing = 0; // EnterNotify or LeaveNotify of the watched window, the latest one
};

} // namespace ORVELA
