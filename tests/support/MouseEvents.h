#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <optional>

namespace ORVELA::test
{

/** A synthetic mouse event at a screen point, as target receives it (position in target's
    coordinates); the press was at downScreen, or at the same point. */
inline juce::MouseEvent mouseEventAt (juce::Component& target, juce::Point<int> screen, juce::ModifierKeys mods = {},
                                      std::optional<juce::Point<int>> downScreen = {})
{
    const auto local = target.getLocalPoint (nullptr, screen).toFloat();
    const auto down = target.getLocalPoint (nullptr, downScreen.value_or (screen)).toFloat();
    const auto now = juce::Time::getCurrentTime();

    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), local, mods,
                             juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                             juce::MouseInputSource::defaultRotation, juce::MouseInputSource::defaultTiltX,
                             juce::MouseInputSource::defaultTiltY, &target, &target, now, down, now, 1, false);
}

} // namespace ORVELA::test
