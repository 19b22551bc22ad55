#pragma once

#include <juce_core/juce_core.h>

namespace ORVELA
{

/** Where the family keeps its shared state: folders under "ORVELA" in the user's
    application-data directory, and the names of the locks that guard the shared files.
    Nothing here touches the disk. */
struct StatePaths
{
    juce::File root;

    static StatePaths forCurrentUser()
    {
        return {juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory).getChildFile ("ORVELA")};
    }

    juce::File coreFolder() const { return root.getChildFile ("Core"); }
    juce::File ghostLayoutFolder() const { return root.getChildFile ("GhostLayout"); }
    juce::File timerFolder() const { return root.getChildFile ("Timer"); }

    /** An application's own settings file: its identifier, filtered, plus ".json". */
    juce::File settingsFile (const juce::String& applicationId) const
    {
        const auto name =
            applicationId.retainCharacters ("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789-_.");
        return coreFolder().getChildFile (name + ".json");
    }
    juce::File ghostOccupancyFile() const { return ghostLayoutFolder().getChildFile ("occupancy.json"); }
    juce::File visibleOccupancyFile() const { return ghostLayoutFolder().getChildFile ("visible-occupancy-v2.json"); }
    juce::File globalGhostCommandFile() const { return coreFolder().getChildFile ("global-ghost.json"); }
    juce::File timerPreferencesFile() const { return timerFolder().getChildFile ("local.orvela.timer.json"); }

    static constexpr const char* globalGhostLockName = "ORVELA-Global-Ghost-v1";
    static constexpr const char* visibleOccupancyLockName = "ORVELA-Visible-Occupancy-v2";
    static constexpr const char* ghostOccupancyLockName = "ORVELA-Ghost-Occupancy-v1";
};

} // namespace ORVELA
