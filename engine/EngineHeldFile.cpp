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
    const auto notMovedSinceStart = persistentState.visible == stateWhileHeld.visible && ! placementDirty;

    // The window still stands where it opened: it goes where it stood last time, as it would have
    // at start-up. One the user is working with (the pointer on it, the settings face open, a
    // ghost or a transition) stays where the user has it, and so does its saved place.
    if (notMovedSinceStart && stored.visible.valid && state == EngineState::Visible && ! settingsOpen && ! dragging &&
        ! host.pointerIsInsideWindow())
        moveTo (stored.visible);

    applySettings (adoptStoredSettings (stateWhileHeld.settings, persistentState.settings, stored.settings));

    if (persistentState.settings.pinned != wasPinned && state == EngineState::Visible)
        claimVisiblePlace();
}

void Engine::moveTo (const SavedPlacement& placement)
{
    setVisibleBounds (SettingsStore::recoverToDisplays (placement, visibleBounds));
    alignGhostToVisibleCentre();
    applyWindowBounds (visibleBounds);
    claimVisiblePlace();
}

} // namespace ORVELA
