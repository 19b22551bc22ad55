/*
 * Shares one X connection among four watches, hands each its callbacks, and asks the X server
 * where the watched window stands.
 */
#include "app/DesktopWatcher.h"

namespace ORVELA
{

DesktopWatcher::DesktopWatcher (Callbacks callbacks)
    : compositor (connection, std::move (callbacks.compositorChanged))
    , workAreas (connection, std::move (callbacks.workAreaChanged))
    , crossings (connection, {std::move (callbacks.pointerLeftForUnknownSurface), std::move (callbacks.pointerEntered)})
    , motion (connection, std::move (callbacks.pointerMoved))
{
}

std::optional<juce::Point<int>> DesktopWatcher::watchedWindowPosition()
{
    // Window 0 is X's None, meaning no window is being watched.
    if (! connection.isOpen() || crossings.getWindow() == 0)
        return std::nullopt;

    return connection.positionOf (crossings.getWindow());
}

} // namespace ORVELA
