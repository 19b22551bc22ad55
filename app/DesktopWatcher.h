#pragma once

#include <juce_graphics/juce_graphics.h>

#include <functional>
#include <memory>
#include <vector>

namespace ORVELA
{

/** Follows the two things of the X desktop that JUCE reads only once: whether a compositing
    manager runs (the owner of the _NET_WM_CM_Sn selection) and the window manager's work area
    (_NET_WORKAREA, _GTK_WORKAREAS_Dn). It keeps an X connection of its own whose socket wakes
    the message loop only when one of them changes, so an idle desktop costs nothing. Without an
    X server (or without the XFixes extension for the compositor) it simply reports nothing. */
class DesktopWatcher final
{
public:
    struct Callbacks
    {
        std::function<void()> compositorChanged; ///< a compositor started, stopped or was replaced
        std::function<void()> workAreaChanged;   ///< the window manager published a new work area
    };

    explicit DesktopWatcher (Callbacks callbacks);
    ~DesktopWatcher();

    /** The work areas the window manager publishes for the current desktop, in physical pixels:
        one per monitor from _GTK_WORKAREAS_Dn where present, else the one of _NET_WORKAREA.
        Empty without a window manager that publishes one. Each call asks the X server. */
    std::vector<juce::Rectangle<int>> readWorkAreas();

private:
    struct Connection;

    void handlePendingEvents();

    Callbacks callbacks;
    std::unique_ptr<Connection> connection;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DesktopWatcher)
};

} // namespace ORVELA
