#pragma once

#include "app/native/XConnection.h"

#include <functional>
#include <vector>

namespace ORVELA
{

/** Follows the window manager's work area, which JUCE reads only once: _GTK_WORKAREAS_Dn (one
    rectangle per monitor, as GNOME's mutter and KDE's KWin publish it) or _NET_WORKAREA, and the
    current desktop that picks among them; it tells whenever one of these root properties
    changes. */
class WorkAreaWatch final : private XConnection::Listener
{
public:
    WorkAreaWatch (XConnection& connection, std::function<void()> changed);

    /** The work areas the window manager publishes for the current desktop, in physical pixels:
        one per monitor from _GTK_WORKAREAS_Dn where present, else the one of _NET_WORKAREA.
        Empty without a window manager that publishes one. Each call asks the X server. */
    std::vector<juce::Rectangle<int>> read();

private:
    void take (const _XEvent& event) override;
    void deliver() override;

    XConnection& connection;
    std::function<void()> changed;
    unsigned long workArea = 0, currentDesktop = 0;
    unsigned long gtkWorkAreas = 0; // GNOME's per-monitor work areas of the desktop read last
    bool propertyChanged = false;
};

} // namespace ORVELA
