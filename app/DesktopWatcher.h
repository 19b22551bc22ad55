#pragma once

#include <juce_graphics/juce_graphics.h>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace ORVELA
{

/** Follows what JUCE does not tell about the X desktop: whether a compositing manager runs (the
    owner of the _NET_WM_CM_Sn selection), the window manager's work area (_NET_WORKAREA,
    _GTK_WORKAREAS_Dn), which JUCE reads only once, and a pointer that leaves the program's window
    for a surface the X server does not know. It keeps an X connection of its own whose socket
    wakes the message loop only when one of them changes, so an idle desktop costs nothing.
    Without an X server (or without the XFixes extension for the compositor) it simply reports
    nothing. */
class DesktopWatcher final
{
public:
    struct Callbacks
    {
        std::function<void()> compositorChanged; ///< a compositor started, stopped or was replaced
        std::function<void()> workAreaChanged;   ///< the window manager published a new work area

        /** The pointer left the watched window and the X server sees it over no window at all.
            Under XWayland it is then over a native Wayland window or the desktop, and the X server
            goes on reporting the last position it saw, possibly inside the window. */
        std::function<void()> pointerLeftForUnknownSurface;
        std::function<void()> pointerEntered; ///< the pointer is over the watched window again
    };

    explicit DesktopWatcher (Callbacks callbacks);
    ~DesktopWatcher();

    /** The work areas the window manager publishes for the current desktop, in physical pixels:
        one per monitor from _GTK_WORKAREAS_Dn where present, else the one of _NET_WORKAREA.
        Empty without a window manager that publishes one. Each call asks the X server. */
    std::vector<juce::Rectangle<int>> readWorkAreas();

    /** Starts following the pointer's crossings of the given X window (the program's own). */
    void watchPointerCrossings (unsigned long window);

    /** Where the X server says the watched window's top-left corner stands, in physical pixels;
        nothing without a watched window. Each call asks the X server. */
    std::optional<juce::Point<int>> watchedWindowPosition();

private:
    struct Connection;

    void handlePendingEvents();
    bool pointerIsOverNoWindow();

    Callbacks callbacks;
    std::unique_ptr<Connection> connection;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DesktopWatcher)
};

} // namespace ORVELA
