#pragma once

#include <juce_events/juce_events.h>
#include <juce_graphics/juce_graphics.h>

#include <functional>
#include <optional>

namespace ORVELA
{

/** Makes sure the program knows where its window stands and how large it is. JUCE believes the
    rectangle it asked for until the window manager's answer says otherwise, and not every answer
    does: weston's XWayland window manager keeps X11 windows from moving without answering, and
    one that refuses a request outright leaves the window at a rectangle it asked for earlier,
    which JUCE takes for a late answer to that request. Once the window has stood still for a
    while, this compares the believed rectangle with the X server's, and when the X server says
    the same other rectangle twice in a row (so a window manager still busy with a request is not
    mistaken for one that refused it), it hands that rectangle over, place and size. Each check
    asks the X server once; nothing runs while the window stands where it is believed to. */
class WindowPlaceCheck final : private juce::Timer
{
public:
    using Place = juce::Rectangle<int>; ///< the window's rectangle: its top-left corner and its size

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
    std::optional<Place> refusedPlace; // the other rectangle the X server reported at the last check

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (WindowPlaceCheck)
};

} // namespace ORVELA
