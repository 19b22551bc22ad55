#pragma once

#include <juce_graphics/juce_graphics.h>

#include <optional>

namespace ORVELA
{

/** Under XWayland the X server keeps the pointer's last position once the pointer moves onto a
    native Wayland window; while it reports exactly that position, the pointer is elsewhere. The
    position stops being stale as soon as the pointer is seen anywhere else over the window, or
    crosses into it: a pointer that comes back to the very point it left from is then inside. */
class StalePointerPosition
{
public:
    /** The pointer left the window for a surface the X server does not know, from lastSeen. */
    void pointerLeftFrom (juce::Point<int> lastSeen) { stale = lastSeen; }

    /** The X server reported the pointer over the window at position. */
    void pointerSeenAt (juce::Point<int> position)
    {
        if (stale != position)
            stale.reset();
    }

    /** The pointer crossed into the window. */
    void pointerCrossedIn() { stale.reset(); }

    /** True while a position is held as stale. */
    bool isHeld() const { return stale.has_value(); }

    /** True when the reported position is only the one the pointer left from. */
    bool hides (juce::Point<int> reported) const { return stale == reported; }

private:
    std::optional<juce::Point<int>> stale;
};

} // namespace ORVELA
