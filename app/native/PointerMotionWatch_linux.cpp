#include "app/native/PointerMotionWatch.h"

#include <utility>

// After JUCE: Xlib's macros (KeyPress, None, Bool) would clash with JUCE's names.
#include <X11/Xlib.h>
#include <X11/extensions/XInput2.h>

namespace ORVELA
{

PointerMotionWatch::PointerMotionWatch (XConnection& connectionToUse, std::function<void()> movedToCall)
    : connection (connectionToUse)
    , moved (std::move (movedToCall))
{
    if (! connection.isOpen())
        return;

    // Version 2.1 and later deliver raw events to every client that selects them on the root.
    int event = 0, error = 0, opcode = -1, major = 2, minor = 2;

    if (XQueryExtension (connection.getDisplay(), "XInputExtension", &opcode, &event, &error) &&
        XIQueryVersion (connection.getDisplay(), &major, &minor) == Success && major * 10 + minor >= 21)
    {
        xinputOpcode = opcode;
        connection.addListener (*this);
    }
}

bool PointerMotionWatch::watch (bool shouldWatch)
{
    if (xinputOpcode < 0)
        return false;

    if (watching != shouldWatch)
        watching = select (shouldWatch) && shouldWatch;

    return watching;
}

bool PointerMotionWatch::select (bool on)
{
    unsigned char bits[XIMaskLen (XI_RawMotion)] = {};

    if (on)
        XISetMask (bits, XI_RawMotion);

    // All devices: XTest's and physical ones report raw motion through their own (slave) device.
    XIEventMask mask{XIAllDevices, (int) sizeof (bits), bits};
    const auto done = XISelectEvents (connection.getDisplay(), connection.getRoot(), &mask, 1) == Success;
    connection.flush();
    return done;
}

void PointerMotionWatch::take (const XEvent& event)
{
    motionTaken = motionTaken || (event.type == GenericEvent && event.xcookie.extension == xinputOpcode);
}

void PointerMotionWatch::deliver()
{
    // Raw events still queued after the watch stopped mean nothing any more.
    if (std::exchange (motionTaken, false) && watching && moved)
        moved();
}

} // namespace ORVELA
