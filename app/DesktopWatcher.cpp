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
    Atom workArea = 0, currentDesktop = 0;
    Atom gtkWorkAreas = 0; // GNOME's per-monitor work areas of the desktop read last
    Window watchedWindow = 0;

    ~Connection()
    {
        if (display != nullptr)
            XCloseDisplay (display);
    }

    bool isWorkAreaProperty (Atom property) const
    {
        return property == workArea || property == currentDesktop || property == gtkWorkAreas;
    }

    /** An ordinary crossing of the watched window's own edge: not one caused by a grab, nor a
        move between the window and a window inside it. */
    bool isCrossingOfWatchedWindow (const XEvent& event) const
    {
        const auto& crossing = event.xcrossing;
        return (event.type == EnterNotify || event.type == LeaveNotify) && watchedWindow != 0 &&
               crossing.window == watchedWindow && crossing.mode == NotifyNormal && crossing.detail != NotifyInferior;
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
    const auto compositorSelection = XInternAtom (display, ("_NET_WM_CM_S" + juce::String (screen)).toRawUTF8(), False);

    // A compositing manager owns this selection while it runs; XFixes tells whenever its owner
    // changes.
    int errorBase = 0;

    if (XFixesQueryExtension (display, &opened->xfixesEventBase, &errorBase))
        XFixesSelectSelectionInput (display, opened->root, compositorSelection,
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
    auto* display = connection->display;

    // The callbacks ask the X server again; events arriving meanwhile wait in Xlib's queue
    // without waking the message loop, so the queue is emptied until nothing is left.
    while (XPending (display) > 0)
    {
        bool compositorChanged = false, workAreaChanged = false;
        int lastCrossing = 0; // EnterNotify or LeaveNotify of the watched window, the latest one

        // Root property changes of every kind arrive here; only a few concern us.
        while (XPending (display) > 0)
        {
            XEvent event;
            XNextEvent (display, &event);

            if (connection->xfixesEventBase >= 0 && event.type == connection->xfixesEventBase + XFixesSelectionNotify)
                compositorChanged = true;
            else if (event.type == PropertyNotify && connection->isWorkAreaProperty (event.xproperty.atom))
                workAreaChanged = true;
            else if (connection->isCrossingOfWatchedWindow (event))
                lastCrossing = event.type;
        }

        if (compositorChanged && callbacks.compositorChanged)
            callbacks.compositorChanged();

        if (workAreaChanged && callbacks.workAreaChanged)
            callbacks.workAreaChanged();

        if (lastCrossing == LeaveNotify && callbacks.pointerLeftForUnknownSurface && pointerIsOverNoWindow())
            callbacks.pointerLeftForUnknownSurface();
        else if (lastCrossing == EnterNotify && callbacks.pointerEntered)
            callbacks.pointerEntered();
    }
}

void DesktopWatcher::watchPointerCrossings (unsigned long window)
{
    if (connection == nullptr)
        return;

    // Any number of clients may follow a window's crossings; JUCE's own selection is untouched.
    connection->watchedWindow = (Window) window;
    XSelectInput (connection->display, connection->watchedWindow, EnterWindowMask | LeaveWindowMask);
    XFlush (connection->display);
}

std::optional<juce::Point<int>> DesktopWatcher::watchedWindowPosition()
{
    if (connection == nullptr || connection->watchedWindow == 0)
        return std::nullopt;

    int x = 0, y = 0;
    Window child = 0;

    if (! XTranslateCoordinates (connection->display, connection->watchedWindow, connection->root, 0, 0, &x, &y,
                                 &child))
        return std::nullopt;

    return juce::Point<int>{x, y};
}

bool DesktopWatcher::pointerIsOverNoWindow()
{
    // Asked once per crossing, never while the pointer stays put. Under a plain X server the
    // pointer is over no window only on the bare root, away from the program's window.
    Window root = 0, child = 0;
    int rootX = 0, rootY = 0, windowX = 0, windowY = 0;
    unsigned int mask = 0;
    const auto sameScreen =
        XQueryPointer (connection->display, connection->root, &root, &child, &rootX, &rootY, &windowX, &windowY, &mask);
    return sameScreen && child == None;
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
