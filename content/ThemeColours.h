#pragma once

#include "persistence/Settings.h"

namespace ORVELA
{

/** The colours of the dark or light theme with the chosen border colour as accent. */
struct ThemeColours
{
    juce::Colour text;           ///< labels and button texts
    juce::Colour panel;          ///< text fields, combo box and slider text boxes
    juce::Colour outline;        ///< control outlines
    juce::Colour button;         ///< buttons and the face background
    juce::Colour accent;         ///< the base colour, fully opaque
    juce::Colour countdownPanel; ///< the panel behind the countdown
    juce::Colour separator;      ///< the line under the header strip

    static ThemeColours forSettings (const Settings& settings);

    /** Status text colours of a running and a paused countdown, and the Close button while pressed. */
    static inline const juce::Colour running{0xff4cc38au};
    static inline const juce::Colour paused{0xffffb347u};
    static inline const juce::Colour closePressed{0xffe14a55u};

    /** The base colour's red, green and blue with the given alpha, whatever its own alpha. */
    juce::Colour accentWithAlpha (juce::uint8 alpha) const { return accent.withAlpha (alpha); }
};

} // namespace ORVELA
