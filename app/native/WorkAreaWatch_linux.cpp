#include "app/native/WorkAreaWatch.h"

#include <utility>

// After JUCE: Xlib's macros (KeyPress, None, Bool) would clash with JUCE's names.
#include <X11/Xlib.h>

namespace ORVELA
{
namespace
{
    /** Rectangles stored as x, y, width, height items; empty ones left out. */
    std::vector<juce::Rectangle<int>> rectanglesFrom (const std::vector<long>& values)
    {
        std::vector<juce::Rectangle<int>> rectangles;

        for (size_t i = 0; i + 4 <= values.size(); i += 4)
        {
            const juce::Rectangle<int> r{(int) values[i], (int) values[i + 1], (int) values[i + 2],
                                         (int) values[i + 3]};

            if (! r.isEmpty())
                rectangles.push_back (r);
        }

        return rectangles;
    }
} // namespace

WorkAreaWatch::WorkAreaWatch (XConnection& connectionToUse, std::function<void()> changedCallback)
    : connection (connectionToUse), changed (std::move (changedCallback))
{
    if (! connection.isOpen())
        return;

    workArea = connection.atom ("_NET_WORKAREA");
    currentDesktop = connection.atom ("_NET_CURRENT_DESKTOP");
    XSelectInput (connection.getDisplay(), connection.getRoot(), PropertyChangeMask);
    connection.addListener (*this);
    connection.flush();
}

void WorkAreaWatch::take (const XEvent& event)
{
    // Root property changes of every kind arrive here; only a few concern the work area.
    if (event.type == PropertyNotify)
    {
        const auto property = event.xproperty.atom;
        propertyChanged |= property == workArea || property == currentDesktop || property == gtkWorkAreas;
    }
}

void WorkAreaWatch::deliver()
{
    if (std::exchange (propertyChanged, false) && changed)
        changed();
}

std::vector<juce::Rectangle<int>> WorkAreaWatch::read()
{
    if (! connection.isOpen())
        return {};

    const auto root = connection.getRoot();
    const auto desktopItems = connection.readCardinals (root, currentDesktop);
    const auto desktop = desktopItems.empty() ? 0L : juce::jmax (0L, desktopItems.front());
    gtkWorkAreas = connection.atom ("_GTK_WORKAREAS_D" + juce::String (desktop));

    if (auto perMonitor = rectanglesFrom (connection.readCardinals (root, gtkWorkAreas)); ! perMonitor.empty())
        return perMonitor;

    // _NET_WORKAREA holds one rectangle for each desktop; without one for this desktop, the first.
    const auto all = connection.readCardinals (root, workArea);
    const auto first = (size_t) desktop * 4 + 4 <= all.size() ? (size_t) desktop * 4 : 0;
    return all.size() < 4 ? std::vector<juce::Rectangle<int>>()
                          : rectanglesFrom ({all.begin() + (long) first, all.begin() + (long) first + 4});
}

} // namespace ORVELA
