#include "app/PointerMotionWatch.h"

#include <juce_events/juce_events.h>

// After JUCE: Xlib's macros (KeyPress, None, Bool) would clash with JUCE's names.
#include <X11/Xlib.h>
#include <X11/extensions/XInput2.h>

namespace ORVELA
{

//==============================================================================
struct PointerMotionWatch::Connection
{
    Display* display = nullptr;
    Window root = 0;
    int xinputOpcode = -1;
    bool selected = false;

    ~Connection()
    {
        if (display != nullptr)
            XCloseDisplay (display);
    }

    bool selectRawMotion (bool on)
    {
        unsigned char bits[XIMaskLen (XI_RawMotion)] = {};

        if (on)
            XISetMask (bits, XI_RawMotion);

        // All devices: XTest's and physical ones report raw motion through their own (slave) device.
        XIEventMask mask{XIAllDevices, (int) sizeof (bits), bits};
        const auto done = XISelectEvents (display, root, &mask, 1) == Success;
        XFlush (display);
        return done;
    }
};

PointerMotionWatch::PointerMotionWatch (std::function<void()> pointerMovedToCall)
    : pointerMoved (std::move (pointerMovedToCall))
{
    auto opened = std::make_unique<Connection>();
    opened->display = XOpenDisplay (nullptr);

    if (opened->display == nullptr)
        return;

    // Version 2.1 and later deliver raw events to every client that selects them on the root.
    int event = 0, error = 0, major = 2, minor = 2;

    if (! XQueryExtension (opened->display, "XInputExtension", &opened->xinputOpcode, &event, &error) ||
        XIQueryVersion (opened->display, &major, &minor) != Success || major * 10 + minor < 21)
        return;

    opened->root = DefaultRootWindow (opened->display);
    connection = std::move (opened);
    juce::LinuxEventLoop::registerFdCallback (ConnectionNumber (connection->display),
                                              [this] (int) { handlePendingEvents(); });
}

PointerMotionWatch::~PointerMotionWatch()
{
    if (connection != nullptr)
        juce::LinuxEventLoop::unregisterFdCallback (ConnectionNumber (connection->display));
}

bool PointerMotionWatch::watch (bool shouldWatch)
{
    if (connection == nullptr)
        return false;

    if (connection->selected != shouldWatch)
        connection->selected = connection->selectRawMotion (shouldWatch) && shouldWatch;

    return connection->selected;
}

void PointerMotionWatch::handlePendingEvents()
{
    auto* display = connection->display;
    auto moved = false;

    // A moving pointer sends a stream of raw events; they are all taken now and answered once.
    while (XPending (display) > 0)
    {
        XEvent event;
        XNextEvent (display, &event);
        moved = moved || (event.type == GenericEvent && event.xcookie.extension == connection->xinputOpcode);
    }

    if (moved && connection->selected && pointerMoved)
        pointerMoved();
}

} // namespace ORVELA
