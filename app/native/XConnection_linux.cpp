#include "app/native/XConnection.h"

#include <juce_events/juce_events.h>

// After JUCE: Xlib's macros (KeyPress, None, Bool) would clash with JUCE's names.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace ORVELA
{

XConnection::XConnection()
{
    display = XOpenDisplay (nullptr);

    if (display == nullptr)
        return;

    screen = DefaultScreen (display);
    root = RootWindow (display, screen);
    juce::LinuxEventLoop::registerFdCallback (ConnectionNumber (display), [this] (int) { handlePendingEvents(); });
}

XConnection::~XConnection()
{
    if (display == nullptr)
        return;

    juce::LinuxEventLoop::unregisterFdCallback (ConnectionNumber (display));
    XCloseDisplay (display);
}

void XConnection::addListener (Listener& listener) { listeners.push_back (&listener); }

unsigned long XConnection::atom (const juce::String& name) const
{
    return XInternAtom (display, name.toRawUTF8(), False);
}

void XConnection::flush() const { XFlush (display); }

void XConnection::handlePendingEvents()
{
    // The listeners' callbacks ask the X server again; events arriving meanwhile wait in Xlib's
    // queue without waking the message loop, so the queue is emptied until nothing is left.
    while (XPending (display) > 0)
    {
        while (XPending (display) > 0)
        {
            XEvent event;
            XNextEvent (display, &event);

            for (auto* listener : listeners)
                listener->take (event);
        }

        for (auto* listener : listeners)
            listener->deliver();
    }
}

std::vector<long> XConnection::readCardinals (unsigned long window, unsigned long property) const
{
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, remaining = 0;
    unsigned char* data = nullptr;
    std::vector<long> values;

    // 4096 items hold the work areas of far more desktops and monitors than anyone has.
    if (XGetWindowProperty (display, window, property, 0, 4096, False, XA_CARDINAL, &type, &format, &count, &remaining,
                            &data) == Success &&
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

std::optional<juce::Rectangle<int>> XConnection::boundsOf (unsigned long window) const
{
    Window windowRoot = 0, child = 0;
    int x = 0, y = 0;
    unsigned int width = 0, height = 0, borderWidth = 0, depth = 0;

    // The geometry's x and y are relative to the parent (a window manager's frame): the place
    // on the screen comes from translating the window's origin.
    if (! XGetGeometry (display, window, &windowRoot, &x, &y, &width, &height, &borderWidth, &depth) ||
        ! XTranslateCoordinates (display, window, root, 0, 0, &x, &y, &child))
        return std::nullopt;

    return juce::Rectangle<int>{x, y, (int) width, (int) height};
}

} // namespace ORVELA
