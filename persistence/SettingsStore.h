#pragma once

#include "persistence/Displays.h"
#include "persistence/Settings.h"

#include <juce_core/juce_core.h>

namespace ORVELA
{

/** Reads and writes one application's settings file: appearance settings and the last
    placements of the full-size window and of its ghost. Holds no cache of the file. */
class SettingsStore final
{
public:
    explicit SettingsStore (juce::File settingsFile);

    /** The file's state, normalised; defaults for anything missing, unreadable or malformed.
        A file that is present but cannot be read (another program holds it, or its permissions
        forbid reading) still holds the user's settings: this store then saves nothing over it
        until a later load() reads it. */
    PersistentState load() const;

    /** Whether the last load() found the file present but could not read it. */
    bool wasUnreadableAtLoad() const noexcept { return fileUnreadAtLoad; }

    /** Writes the whole state (normalised) through a uniquely named ".tmp-<uuid>" sibling and
        one rename, so processes saving at once never mix their texts. Failures are silent and
        remove the sibling: the next save tries again. Does nothing while the last load() could not
        read the file. */
    void save (const PersistentState& state) const;

    const juce::File& getFile() const noexcept { return file; }

    static juce::var placementToVar (const SavedPlacement& placement);
    static SavedPlacement placementFromVar (const juce::var& value);

    /** The placement's rectangle (or the fallback when it is invalid) brought onto the current
        displays so that at least 32 pixels of it stay reachable. */
    static juce::Rectangle<int> recoverToDisplays (const SavedPlacement& placement, juce::Rectangle<int> fallback);
    static juce::Rectangle<int> recoverToDisplays (const SavedPlacement& placement, juce::Rectangle<int> fallback,
                                                   const DisplayList& displays);

private:
    juce::File file;
    mutable bool fileUnreadAtLoad = false;
};

} // namespace ORVELA
