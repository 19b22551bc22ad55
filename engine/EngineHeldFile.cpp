#include "engine/Engine.h"

namespace ORVELA
{

void Engine::watchHeldSettingsFile()
{
    if (! store.wasUnreadableAtLoad())
        return;

    stateWhileHeld = persistentState;
    heldSettingsFile.stillHeld (now());
}

void Engine::retryHeldSettingsFile (double time)
{
    if (heldSettingsFile.isDue (time))
        readHeldSettingsFile (time);
}

void Engine::readHeldSettingsFile (double time)
{
    const auto stored = store.load();

    if (store.wasUnreadableAtLoad())
    {
        heldSettingsFile.stillHeld (time);
        return;
    }

    heldSettingsFile.released();
    takeOverStoredState (stored);
}

void Engine::takeOverStoredState (const PersistentState& stored)
{
    const auto wasPinned = persistentState.settings.pinned;
    const auto placeUnchanged = persistentState.visible == stateWhileHeld.visible && ! placementDirty;
    const auto merged = adoptStoredState (stateWhileHeld, persistentState, stored);
    persistentState.visible = merged.visible;
    persistentState.ghost = merged.ghost;

    // The window still stands where it opened: it goes where it stood last time, as it would have
    // at start-up. Elsewhere (a ghost, a transition, the settings face) it keeps its place, and
    // the stored place is kept for the file.
    if (placeUnchanged && merged.visible.valid && state == EngineState::Visible && ! settingsOpen && ! dragging)
        moveToStoredPlace();

    applySettings (merged.settings); // saves the whole state

    if (merged.settings.pinned != wasPinned && state == EngineState::Visible)
        claimVisiblePlace();
}

void Engine::moveToStoredPlace()
{
    setVisibleBounds (SettingsStore::recoverToDisplays (persistentState.visible, visibleBounds));
    alignGhostToVisibleCentre();
    applyWindowBounds (visibleBounds);
    claimVisiblePlace();
}

} // namespace ORVELA
