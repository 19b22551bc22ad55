#pragma once

#include <juce_graphics/juce_graphics.h>

namespace ORVELA
{

/** The appearance settings shared by the window, the engine and the content. */
struct Settings
{
    double ghostScale = 0.5;
    double borderWidth = 2.0;
    bool borderEnabled = true;
    bool labelEnabled = true;
    double labelFontSize = 12.0;
    double colorSaturation = 1.0;
    double colorBrightness = 1.0;
    bool animationEnabled = true;
    bool pinned = false;
    bool darkTheme = true;
    juce::Colour baseColour{0xe659c7ffu};

    bool operator== (const Settings& other) const;
    bool operator!= (const Settings& other) const { return ! (*this == other); }
};

/** A window rectangle together with the display it was saved on. */
struct SavedPlacement
{
    juce::Rectangle<int> bounds;
    juce::Rectangle<int> displayBounds;
    double displayScale = 1.0;
    bool valid = false;

    bool operator== (const SavedPlacement& other) const;
    bool operator!= (const SavedPlacement& other) const { return ! (*this == other); }
};

/** Everything the settings file holds. */
struct PersistentState
{
    Settings settings;
    SavedPlacement visible;
    SavedPlacement ghost;

    bool operator== (const PersistentState& other) const;
    bool operator!= (const PersistentState& other) const { return ! (*this == other); }
};

/** Clamps every field into its range; a ghost always keeps its border or its label. */
Settings normaliseSettings (Settings settings);

} // namespace ORVELA
