/*
 * Turns the saved settings and the two window placements into JSON and back, and fits a saved
 * placement onto the displays. load() builds every field from a default plus whatever the file
 * holds in usable form, then normalises the settings; save() normalises a copy and writes it out
 * through a temporary file. The two share one flag: a load that could not read the file blocks
 * saving until a later load clears it. The recovery functions touch no file and work only from the
 * placement, the fallback and the display list.
 */
#include "persistence/SettingsStore.h"

#include "persistence/Folders.h"
#include "persistence/JsonFile.h"

namespace ORVELA
{
namespace
{
    // Width or height, in the displays' coordinates, that recoverToDisplays keeps inside the
    // chosen user area.
    constexpr int minimumVisibleMargin = 32;
    const juce::String timingProfileName{"M4L-production-2026-08-05"};

    juce::var rectToVar (juce::Rectangle<int> r)
    {
        auto* object = new juce::DynamicObject();
        object->setProperty ("x", r.getX());
        object->setProperty ("y", r.getY());
        object->setProperty ("width", r.getWidth());
        object->setProperty ("height", r.getHeight());
        return object;
    }

    // Anything but an object gives an empty rectangle, whose zero width makes placementFromVar
    // mark the placement invalid.
    juce::Rectangle<int> rectFromVar (const juce::var& value)
    {
        if (! value.isObject())
            return {};

        return {toIntSaturating (value["x"]), toIntSaturating (value["y"]), toIntSaturating (value["width"]),
                toIntSaturating (value["height"])};
    }

    // Returns the fallback when the key is absent or its value is not a JSON number, so a wrong
    // type does not turn into 0. Ranges are not checked here.
    double numberProperty (const juce::var& object, const juce::Identifier& key, double fallback)
    {
        if (! object.isObject() || ! object.hasProperty (key))
            return fallback;

        const auto& value = object[key];
        return isJsonNumber (value) ? (double) value : fallback;
    }

    bool boolProperty (const juce::var& object, const juce::Identifier& key, bool fallback)
    {
        if (! object.isObject())
            return fallback;

        // A missing key yields a void var, which is not a bool, so it takes the fallback too
        // without a separate hasProperty check.
        const auto& value = object[key];
        return value.isBool() ? (bool) value : fallback;
    }

    juce::Colour colourProperty (const juce::var& object, juce::Colour fallback)
    {
        if (! object.isObject())
            return fallback;

        // Colours are stored as ARGB hex text, as Colour::toString writes them: opaque red is
        // "ffff0000". A missing key converts to empty text and so gives the fallback.
        const auto text = object["baseColour"].toString();
        return text.isEmpty() ? fallback : juce::Colour ((juce::uint32) text.getHexValue32());
    }

    // Each field falls back on its own, so one damaged value costs only that setting. Values may
    // still be out of range here; load() normalises them afterwards.
    Settings settingsFromVar (const juce::var& s)
    {
        const Settings defaults;
        Settings settings;
        settings.ghostScale = numberProperty (s, "ghostScale", defaults.ghostScale);
        settings.borderWidth = numberProperty (s, "borderWidth", defaults.borderWidth);
        settings.borderEnabled = boolProperty (s, "borderEnabled", defaults.borderEnabled);
        settings.labelEnabled = boolProperty (s, "labelEnabled", defaults.labelEnabled);
        settings.labelFontSize = numberProperty (s, "labelFontSize", defaults.labelFontSize);
        settings.colorSaturation = numberProperty (s, "colorSaturation", defaults.colorSaturation);
        settings.colorBrightness = numberProperty (s, "colorBrightness", defaults.colorBrightness);
        settings.animationEnabled = boolProperty (s, "animationEnabled", defaults.animationEnabled);
        settings.pinned = boolProperty (s, "pinned", defaults.pinned);
        settings.darkTheme = boolProperty (s, "darkTheme", defaults.darkTheme);
        settings.baseColour = colourProperty (s, defaults.baseColour);
        return settings;
    }

    // The keys must match those in settingsFromVar exactly: a key spelt differently would read
    // back as its default with no error.
    juce::var settingsToVar (const Settings& settings)
    {
        auto* object = new juce::DynamicObject();
        object->setProperty ("ghostScale", settings.ghostScale);
        object->setProperty ("borderWidth", settings.borderWidth);
        object->setProperty ("borderEnabled", settings.borderEnabled);
        object->setProperty ("labelEnabled", settings.labelEnabled);
        object->setProperty ("labelFontSize", settings.labelFontSize);
        object->setProperty ("colorSaturation", settings.colorSaturation);
        object->setProperty ("colorBrightness", settings.colorBrightness);
        object->setProperty ("animationEnabled", settings.animationEnabled);
        object->setProperty ("pinned", settings.pinned);
        object->setProperty ("darkTheme", settings.darkTheme);
        object->setProperty ("baseColour", settings.baseColour.toString());
        return object;
    }
} // namespace

SettingsStore::SettingsStore (juce::File settingsFile)
    : file (std::move (settingsFile))
{
}

PersistentState SettingsStore::load() const
{
    PersistentState state;
    const auto contents = readJsonFileContents (file);
    const auto& root = contents.value;
    // The flag is mutable because load() is const yet has to tell save() how the read went. It is
    // set on every load, so a successful one also lifts an earlier block.
    fileUnreadAtLoad = contents.unreadable;

    if (root.isObject())
    {
        state.settings = settingsFromVar (root["settings"]);
        state.visible = placementFromVar (root["visible"]);
        state.ghost = placementFromVar (root["ghost"]);
    }

    // Runs even when no object was read, so callers get normalised settings on every path.
    state.settings = normaliseSettings (state.settings);
    return state;
}

void SettingsStore::save (const PersistentState& state) const
{
    // The flag starts as false, so a store that has never loaded is free to write.
    if (fileUnreadAtLoad)
        return;

    auto copy = state;
    copy.settings = normaliseSettings (copy.settings);

    auto* root = new juce::DynamicObject();
    // The var takes shared ownership of the object at once, so the early return below frees it.
    juce::var rootVar (root);
    root->setProperty ("schemaVersion", 1);
    root->setProperty ("timingProfile", timingProfileName);
    root->setProperty ("settings", settingsToVar (copy.settings));
    root->setProperty ("visible", placementToVar (copy.visible));
    root->setProperty ("ghost", placementToVar (copy.ghost));

    // The temporary file is a sibling of the target, so the folder has to exist before either can
    // be written.
    if (! makeFolderWithParents (file.getParentDirectory()))
        return;

    // A temporary name of its own per save: every process of the application saves this file,
    // and two of them writing one shared temporary file could rename the other's half-written text
    // into place. Left behind after a failure, such files would pile up, so it goes.
    const auto temporary = file.getSiblingFile (file.getFileName() + ".tmp-" + juce::Uuid().toString());

    if (! writeJsonFileAtomically (file, temporary, rootVar))
        temporary.deleteFile();
}

juce::var SettingsStore::placementToVar (const SavedPlacement& placement)
{
    auto* object = new juce::DynamicObject();
    object->setProperty ("valid", placement.valid);
    object->setProperty ("bounds", rectToVar (placement.bounds));
    object->setProperty ("displayBounds", rectToVar (placement.displayBounds));
    object->setProperty ("displayScale", placement.displayScale);
    return object;
}

SavedPlacement SettingsStore::placementFromVar (const juce::var& value)
{
    SavedPlacement placement;

    if (! value.isObject())
        return placement;

    const bool markedValid = toBoolSafely (value["valid"]);
    placement.bounds = rectFromVar (value["bounds"]);
    placement.displayBounds = rectFromVar (value["displayBounds"]);
    placement.displayScale = numberProperty (value, "displayScale", 1.0);
    // The stored mark alone is not enough: a placement saved as valid but with a width of 0 comes
    // back invalid. Its bounds are still filled in, so callers must check valid before using them.
    placement.valid = markedValid && placement.bounds.getWidth() > 0 && placement.bounds.getHeight() > 0;
    return placement;
}

juce::Rectangle<int> SettingsStore::recoverToDisplays (const SavedPlacement& placement, juce::Rectangle<int> fallback)
{
    return recoverToDisplays (placement, fallback, currentDisplays());
}

// Works from the given list alone, so a result can be computed for displays that are not attached.
// For a user area of 1920 x 1040 at 0, 0, a 400 x 300 window saved at 1900, -50 comes back at
// 1888, 0.
juce::Rectangle<int> SettingsStore::recoverToDisplays (const SavedPlacement& placement, juce::Rectangle<int> fallback,
                                                       const DisplayList& displays)
{
    const auto r = placement.valid ? placement.bounds : fallback;
    const auto displayIndex = displayIndexWithMostOverlap (displays, r);

    // With no display to fit to, the fallback is returned unchanged, even if the placement was
    // valid.
    if (displayIndex < 0)
        return fallback;

    const auto user = displays[(size_t) displayIndex].userArea;
    // The size is cut to the user area first, because the left limit for x below depends on the
    // final width.
    const auto w = juce::jmin (r.getWidth(), user.getWidth());
    const auto h = juce::jmin (r.getHeight(), user.getHeight());

    // The window may hang off the left or right edge as long as 32 pixels stay inside: at a width
    // of 400 in an area starting at 0, x may go down to -368.
    const auto x = r.getX() < user.getX() - w + minimumVisibleMargin
                       ? user.getX() - w + minimumVisibleMargin
                       : juce::jmin (r.getX(), user.getRight() - minimumVisibleMargin);
    // Unlike x, y is never above the user area's top, so the window's upper edge stays on the
    // display; only its lower part may run off the bottom.
    const auto y =
        r.getY() < user.getY() ? user.getY() : juce::jmin (r.getY(), user.getBottom() - minimumVisibleMargin);
    return {x, y, w, h};
}

} // namespace ORVELA
