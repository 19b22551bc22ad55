#pragma once

#include <juce_events/juce_events.h>
#include <juce_graphics/juce_graphics.h>

#include <functional>
#include <optional>

namespace ORVELA
{

/** Makes sure the program knows where its window stands. A window manager is to answer every
    move request with a ConfigureNotify, even one it refuses; weston's XWayland window manager
    places X11 windows and keeps them from moving without one, so JUCE goes on believing the
    place it asked for. Once the window has stood still for a while, this compares the believed
    place with the X server's, and when the X server says the same other place twice in a row
    (so a window manager still busy with the move is not mistaken for one that refused it), it
    hands that place over. Each check asks the X server once; nothing runs while the window
    stands where it is believed to. */
class WindowPlaceCheck final : private juce::Timer
{
public:
    using Place = juce::Point<int>;

    struct Sources
    {
        std::function<Place()> believedPlace;              ///< where the program thinks the window is
        std::function<std::optional<Place>()> actualPlace; ///< where the X server says it is, if known
        std::function<void (Place)> placeFound;            ///< the window stands there instead
    };

    explicit WindowPlaceCheck (Sources sources);
    ~WindowPlaceCheck() override;

    /** The window was moved or resized: the check waits until it has stood still again. */
    void windowMoved();

    /** One check; the timer calls it once the window has stood still. */
    void check();

    static constexpr int settleMs = 300;

private:
    void timerCallback() override { check(); }

    Sources sources;
    std::optional<Place> refusedPlace; // the other place the X server reported at the last check

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (WindowPlaceCheck)
};

} // namespace ORVELA
