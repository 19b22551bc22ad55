#include "app/DesktopWatcher.h"

#include <juce_events/juce_events.h>

// After JUCE: Xlib's macros (KeyPress, None, Bool) would clash with JUCE's names.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/Xfixes.h>

namespace ORVELA
{
namespace
{
    /** A whole property of 32-bit items, or nothing when the window lacks it. */
    std::vector<long> readCardinals (Display* display, Window window, Atom property)
    {
        Atom type = 0;
        int format = 0;
        unsigned long count = 0, remaining = 0;
        unsigned char* data = nullptr;
        std::vector<long> values;

        // 4096 items hold the work areas of far more desktops and monitors than anyone has.
        if (XGetWindowProperty (display, window, property, 0, 4096, False, XA_CARDINAL, &type, &format, &count,
                                &remaining, &data) == Success &&
            data != nullptr && type == XA_CARDINAL && format == 32)
        {
            // Xlib hands 32-bit items over as longs.
            const auto* items = reinterpret_cast<const long*> (data);
            values.assign (items, items + count);
        }

        if (data != nullptr)
            XFree (data);

        return values;
    }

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

//==============================================================================
struct DesktopWatcher::Connection
{
    Display* display = nullptr;
    Window root = 0;
    int xfixesEventBase = -1;
    Atom compositorSelection = 0, workArea = 0, currentDesktop = 0;
    Atom gtkWorkAreas = 0; // GNOME's per-monitor work areas of the desktop read last

    ~Connection()
    {
        if (display != nullptr)
            XCloseDisplay (display);
    }

    bool isWorkAreaProperty (Atom property) const
    {
        return property == workArea || property == currentDesktop || property == gtkWorkAreas;
    }

    long currentDesktopIndex() const
    {
        const auto desktop = readCardinals (display, root, currentDesktop);
        return desktop.empty() ? 0 : juce::jmax (0L, desktop.front());
    }
};

DesktopWatcher::DesktopWatcher (Callbacks callbacksToUse)
    : callbacks (std::move (callbacksToUse))
{
    auto opened = std::make_unique<Connection>();
    opened->display = XOpenDisplay (nullptr);

    if (opened->display == nullptr)
        return;

    auto* display = opened->display;
    const auto screen = DefaultScreen (display);
    opened->root = RootWindow (display, screen);
    opened->workArea = XInternAtom (display, "_NET_WORKAREA", False);
    opened->currentDesktop = XInternAtom (display, "_NET_CURRENT_DESKTOP", False);
    opened->compositorSelection = XInternAtom (display, ("_NET_WM_CM_S" + juce::String (screen)).toRawUTF8(), False);

    int errorBase = 0;

    if (XFixesQueryExtension (display, &opened->xfixesEventBase, &errorBase))
        XFixesSelectSelectionInput (display, opened->root, opened->compositorSelection,
                                    XFixesSetSelectionOwnerNotifyMask | XFixesSelectionWindowDestroyNotifyMask |
                                        XFixesSelectionClientCloseNotifyMask);
    else
        opened->xfixesEventBase = -1;

    XSelectInput (display, opened->root, PropertyChangeMask);
    XFlush (display);

    connection = std::move (opened);
    juce::LinuxEventLoop::registerFdCallback (ConnectionNumber (display), [this] (int) { handlePendingEvents(); });
}

DesktopWatcher::~DesktopWatcher()
{
    if (connection != nullptr)
        juce::LinuxEventLoop::unregisterFdCallback (ConnectionNumber (connection->display));
}

void DesktopWatcher::handlePendingEvents()
{
    bool compositorChanged = false, workAreaChanged = false;

    // Root property changes of every kind arrive here; only a few concern us.
    while (XPending (connection->display) > 0)
    {
        XEvent event;
        XNextEvent (connection->display, &event);

        if (connection->xfixesEventBase >= 0 && event.type == connection->xfixesEventBase + XFixesSelectionNotify)
            compositorChanged = true;
        else if (event.type == PropertyNotify && connection->isWorkAreaProperty (event.xproperty.atom))
            workAreaChanged = true;
    }

    if (compositorChanged && callbacks.compositorChanged)
        callbacks.compositorChanged();

    if (workAreaChanged && callbacks.workAreaChanged)
        callbacks.workAreaChanged();
}

std::vector<juce::Rectangle<int>> DesktopWatcher::readWorkAreas()
{
    if (connection == nullptr)
        return {};

    auto& c = *connection;
    const auto desktop = c.currentDesktopIndex();
    c.gtkWorkAreas = XInternAtom (c.display, ("_GTK_WORKAREAS_D" + juce::String (desktop)).toRawUTF8(), False);

    if (auto perMonitor = rectanglesFrom (readCardinals (c.display, c.root, c.gtkWorkAreas)); ! perMonitor.empty())
        return perMonitor;

    // _NET_WORKAREA holds one rectangle for each desktop; without one for this desktop, the first.
    const auto all = readCardinals (c.display, c.root, c.workArea);
    const auto first = (size_t) desktop * 4 + 4 <= all.size() ? (size_t) desktop * 4 : 0;
    return all.size() < 4 ? std::vector<juce::Rectangle<int>>()
                          : rectanglesFrom ({all.begin() + (long) first, all.begin() + (long) first + 4});
}

} // namespace ORVELA
