// Feeds arbitrary bytes to the settings file reader (SettingsStore::load and placementFromVar),
// then checks what a program start does with the result: the settings lie in their ranges, the
// saved rectangles come back onto a display, and a save of what was read reads back unchanged.
// The same bytes also go through the Global Ghost command reader, which shares the JSON reading.

#include "FuzzSupport.h"

#include "engine/GlobalGhostCommand.h"
#include "foundation/StatePaths.h"
#include "persistence/SettingsStore.h"

#include <cmath>

namespace
{
using namespace ORVELA;

const juce::String applicationId{"local.orvela.timer"};

bool inRange (double value, double low, double high) { return value >= low && value <= high; }

/** Equal, except for the last digits of numbers that the file holds with 15 decimals only. */
bool sameSettings (const Settings& a, const Settings& b)
{
    const auto near = [] (double x, double y) { return std::abs (x - y) <= 1.0e-12; };
    return near (a.ghostScale, b.ghostScale) && near (a.borderWidth, b.borderWidth) &&
           near (a.labelFontSize, b.labelFontSize) && a.borderEnabled == b.borderEnabled &&
           a.labelEnabled == b.labelEnabled && a.animationEnabled == b.animationEnabled && a.pinned == b.pinned &&
           a.darkTheme == b.darkTheme && a.baseColour == b.baseColour;
}

void checkSettings (const Settings& s)
{
    fuzz::require (inRange (s.ghostScale, 0.1, 0.8), "ghostScale out of range");
    fuzz::require (inRange (s.borderWidth, 1.0, 5.0), "borderWidth out of range");
    fuzz::require (inRange (s.labelFontSize, 8.0, 28.0), "labelFontSize out of range");
    fuzz::require (s.colorSaturation == 1.0 && s.colorBrightness == 1.0, "saturation or brightness not 1");
    fuzz::require (s.borderEnabled || s.labelEnabled, "neither border nor label");
}

/** A start-up's recovery of both placements onto two side-by-side displays: the result keeps at
    least part of the window on the chosen display's user area. */
void checkRecovery (const PersistentState& state)
{
    const DisplayList displays{{{0, 0, 1920, 1080}, {0, 25, 1920, 1055}, 1.0},
                               {{1920, 0, 1280, 1024}, {1920, 0, 1280, 1024}, 1.5}};
    const juce::Rectangle<int> fallback{100, 100, 500, 520};

    for (const auto& placement : {state.visible, state.ghost})
    {
        fuzz::require (! placement.valid || (placement.bounds.getWidth() > 0 && placement.bounds.getHeight() > 0),
                       "a valid placement without area");

        const auto r = SettingsStore::recoverToDisplays (placement, fallback, displays);
        fuzz::require (r.getWidth() <= 1920 && r.getHeight() <= 1055, "recovered rectangle larger than a display");
        fuzz::require (r.getY() >= 0 && r.getY() <= 1055 - 32 + 25, "recovered rectangle out of reach vertically");
        fuzz::require ((juce::int64) r.getX() + r.getWidth() >= 32 && r.getX() <= 1920 + 1280 - 32,
                       "recovered rectangle out of reach horizontally");
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    static const fuzz::ScratchHome home;
    const auto paths = StatePaths::forCurrentUser();
    const SettingsStore store (paths.settingsFile (applicationId));

    fuzz::ScratchHome::writeInput (store.getFile(), data, size);
    const auto state = store.load();
    checkSettings (state.settings);
    checkRecovery (state);

    // What was read, saved, reads back the same once its numbers went through the file once.
    store.save (state);
    const auto once = store.load();
    store.save (once);
    fuzz::require (store.load() == once, "a saved state does not read back unchanged");
    fuzz::require (sameSettings (once.settings, state.settings), "saving changed the settings");
    fuzz::require (once.visible.bounds == state.visible.bounds && once.ghost.bounds == state.ghost.bounds,
                   "saving changed a placement's rectangle");

    const auto commandFile = paths.globalGhostCommandFile();
    fuzz::ScratchHome::writeInput (commandFile, data, size);
    fuzz::require (std::isfinite (GlobalGhostCommand::read (commandFile)), "a command time that is not finite");
    return 0;
}
