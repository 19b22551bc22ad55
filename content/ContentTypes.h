#pragma once

#include <juce_graphics/juce_graphics.h>

#include <array>

namespace ORVELA
{

/** Which face the content shows. The numbers are those the window passes. */
enum class ContentMode
{
    application = 0, ///< timer face
    settings = 1,    ///< settings face
    palette = 2,     ///< border colour palette face
    transition = 3,  ///< scaled snapshot while the window animates; no controls
    ghost = 4        ///< translucent border and label only; no controls
};

/** The state of the countdown. */
enum class TimerState
{
    ready = 0,    ///< not started, or reset: the remaining time is the configured length
    running = 1,  ///< counting towards its stored end time
    paused = 2,   ///< stopped with whole seconds left
    completed = 3 ///< reached zero
};

/** "Ready", "Running", "Paused" or "Completed"; empty for any other value. */
juce::String statusText (TimerState state);

/** The twelve border colours of the palette face, swatch i showing entry i. */
inline const std::array<juce::Colour, 12> palette{
    juce::Colour (0xe6ffffffu), juce::Colour (0xe6808080u), juce::Colour (0xe6141414u), juce::Colour (0xe6ff4fa3u),
    juce::Colour (0xe6ff4040u), juce::Colour (0xe6ff8c29u), juce::Colour (0xe6a8d93fu), juce::Colour (0xe63ecf66u),
    juce::Colour (0xe6ffd12eu), juce::Colour (0xe659c7ffu), juce::Colour (0xe62e78ffu), juce::Colour (0xe6975bdcu)};

} // namespace ORVELA
