/*
 * Puts four watches on one X connection and forwards the public calls to them. The callbacks are
 * moved into the watches at construction. watchedWindowBounds() joins two parts, the window id
 * kept by the crossing watch and a query on the connection, so it has an answer only after
 * watchPointerCrossings().
 */
#include "app/native/DesktopWatcher.h"

#include "app/native/CompositorWatch.h"
#include "app/native/PointerCrossingWatch.h"
#include "app/native/PointerMotionWatch.h"
#include "app/native/WorkAreaWatch.h"
#include "app/native/XConnection.h"

namespace ORVELA
{

class DesktopWatcher::Watches
{
public:
    explicit Watches (Callbacks callbacks)
        : compositor (connection, std::move (callbacks.compositorChanged))
        , workAreas (connection, std::move (callbacks.workAreaChanged))
        , crossings (connection,
                     {std::move (callbacks.pointerLeftForUnknownSurface), std::move (callbacks.pointerEntered)})
        , motion (connection, std::move (callbacks.pointerMoved))
    {
    }

    XConnection connection; // first: the watches below use it and go before it
    CompositorWatch compositor;
    WorkAreaWatch workAreas;
    PointerCrossingWatch crossings;
    PointerMotionWatch motion;
};

DesktopWatcher::DesktopWatcher (Callbacks callbacks)
    : watches (std::make_unique<Watches> (std::move (callbacks)))
{
}

DesktopWatcher::~DesktopWatcher() = default;

std::vector<juce::Rectangle<int>> DesktopWatcher::readWorkAreas() { return watches->workAreas.read(); }

void DesktopWatcher::watchPointerCrossings (void* nativeWindow)
{
    // The pointer carries an X window id, not an address: it is turned back into a number and
    // never dereferenced.
    watches->crossings.watch ((unsigned long) (juce::pointer_sized_uint) nativeWindow);
}

bool DesktopWatcher::watchPointerMotion (bool shouldWatch) { return watches->motion.watch (shouldWatch); }

bool DesktopWatcher::pointerMovedUnreported() { return false; }

std::optional<juce::Rectangle<int>> DesktopWatcher::watchedWindowBounds()
{
    // The id is still 0 before the first watch, and 0 names no window the server could be asked
    // about.
    if (! watches->connection.isOpen() || watches->crossings.getWindow() == 0)
        return std::nullopt;

    return watches->connection.boundsOf (watches->crossings.getWindow());
}

} // namespace ORVELA
