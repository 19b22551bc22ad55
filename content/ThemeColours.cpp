/*
 * Builds the colour set from the appearance settings: the theme flag picks one of two fixed values
 * per colour, and only the accent follows the user's choice.
 */
#include "content/ThemeColours.h"

namespace ORVELA
{

ThemeColours ThemeColours::forSettings (const Settings& settings)
{
    const auto dark = settings.darkTheme;
    ThemeColours colours;
    colours.text = juce::Colour (dark ? 0xffffffffu : 0xff000000u);
    colours.panel = juce::Colour (dark ? 0xff20252du : 0xffffffffu);
    colours.outline = juce::Colour (dark ? 0xff69717du : 0xff777f89u);
    colours.button = juce::Colour (dark ? 0xff292929u : 0xffe7e8eau);
    // Replaces the alpha only: a half-transparent base colour still gives a solid accent.
    colours.accent = settings.baseColour.withAlpha ((juce::uint8) 0xff);
    colours.countdownPanel = juce::Colour (dark ? 0xff0d0f14u : 0xfff4f6f9u);
    colours.separator = juce::Colour (dark ? 0xff494949u : 0xffd5d8dcu);
    return colours;
}
} // namespace ORVELA
