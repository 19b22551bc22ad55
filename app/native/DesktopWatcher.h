#pragma once

#include <juce_graphics/juce_graphics.h>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace ORVELA
{

/** Follows what JUCE does not tell about the X desktop, each concern in a class of its own on one
    shared X connection: whether a compositing manager runs (CompositorWatch), the window manager's
    work area (WorkAreaWatch), a pointer that leaves the program's window for a surface the X
    server does not know (PointerCrossingWatch), the pointer's motion while a resting ghost sleeps
    (PointerMotionWatch), and where the X server has the window. The
    connection's socket wakes the message loop only when one of them changes, so an idle desktop
    costs nothing. Without an X server (or without the XFixes extension for the compositor) it
    simply reports nothing. On Windows, where JUCE's displays already leave the taskbar out of each
    user area and the desktop always composites, it watches only the pointer's motion. */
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
        std::function<void()> pointerMoved;   ///< the pointer moved, while its motion is watched
    };

    explicit DesktopWatcher (Callbacks callbacks);
    ~DesktopWatcher();

    /** The window manager's work areas for the current desktop, in physical pixels (see
        WorkAreaWatch::read). Each call asks the X server. */
    std::vector<juce::Rectangle<int>> readWorkAreas();

    /** Starts following the pointer's crossings of the program's own native window. */
    void watchPointerCrossings (void* nativeWindow);

    /** Starts or stops reporting the pointer's motion anywhere on the screen; true when it is
        reported from now on. */
    bool watchPointerMotion (bool shouldWatch);

    /** While the motion is watched: whether the pointer stands elsewhere than when this was last
        asked (or the watch started), moved in a way the watch does not report. On Windows a
        program that places the pointer (SetCursorPos) makes no motion to report; on X such a
        warp onto the window is reported as a crossing, so there it is always false. */
    bool pointerMovedUnreported();

    /** Where the X server says the watched window stands and how large it is, in physical pixels;
        nothing without a watched window. Each call asks the X server. */
    std::optional<juce::Rectangle<int>> watchedWindowBounds();

private:
    class Watches; // the platform's own
    std::unique_ptr<Watches> watches;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DesktopWatcher)
};

} // namespace ORVELA
