/*
 * Compares settings and saved placements field by field and brings settings into their allowed
 * ranges. PersistentState's comparison builds on the other two, so a field added to a struct must
 * join its comparison too, or a change in it goes unnoticed.
 */
#include "persistence/Settings.h"

namespace ORVELA
{

bool Settings::operator== (const Settings& other) const
{
    return ghostScale == other.ghostScale && borderWidth == other.borderWidth && borderEnabled == other.borderEnabled &&
           labelEnabled == other.labelEnabled && labelFontSize == other.labelFontSize &&
           colorSaturation == other.colorSaturation && colorBrightness == other.colorBrightness &&
           animationEnabled == other.animationEnabled && pinned == other.pinned && darkTheme == other.darkTheme &&
           baseColour == other.baseColour;
}

bool SavedPlacement::operator== (const SavedPlacement& other) const
{
    return bounds == other.bounds && displayBounds == other.displayBounds && displayScale == other.displayScale &&
           valid == other.valid;
}

bool PersistentState::operator== (const PersistentState& other) const
{
    return settings == other.settings && visible == other.visible && ghost == other.ghost;
}

Settings normaliseSettings (Settings settings)
{
    // Out-of-range values move to the nearest bound: a ghostScale of 1.2 becomes 0.8.
    settings.ghostScale = juce::jlimit (0.1, 0.8, settings.ghostScale);
    settings.borderWidth = juce::jlimit (1.0, 5.0, settings.borderWidth);
    settings.labelFontSize = juce::jlimit (8.0, 28.0, settings.labelFontSize);
    // Saturation and brightness are fixed at 1.0, whatever the caller passed.
    settings.colorSaturation = 1.0;
    settings.colorBrightness = 1.0;

    if (! settings.borderEnabled && ! settings.labelEnabled)
        settings.borderEnabled = true;

    return settings;
}

} // namespace ORVELA
