// The engine's commands: ghost requests, the Global Ghost command, face changes, pinning,
// new settings and shutdown.

#include "engine/Engine.h"

#include "engine/GlobalGhostCommand.h"
#include "persistence/Displays.h"

namespace ORVELA
{

//==============================================================================
void Engine::requestGhost()
{
    switch (state)
    {
        case EngineState::Ghost:
        case EngineState::ShutDown:
        case EngineState::GhostTransition: // already on its way to the ghost
        case EngineState::Settling:
            return;

        case EngineState::HoverPending:
            // Already a ghost: abandon the hover, and let only a new pointer move bring it back.
            rearmGhost();
            return;

        case EngineState::Visible:
            if (persistentState.settings.pinned)
            {
                persistentState.settings.pinned = false;
                registry.claimVisible (visibleBounds, false);
                tickEvery (visiblePeriodMs);
                presentCurrentFace();
                store.save (persistentState);
            }
            break;

        case EngineState::LeavePending:
        case EngineState::VisibleTransition:
            break;
    }

    startGhostTransition();
}

void Engine::globalGhostCommand()
{
    {
        const NamedLock::ScopedHold hold (globalGhostLock);

        if (hold.isLocked())
        {
            // Marked as seen before writing, so this window's own poll never acts on it again.
            lastGlobalGhostCommand = environment.clock->wallClockSeconds();
            GlobalGhostCommand::write (globalGhostFile, lastGlobalGhostCommand);
        }
    }

    requestGhost();
}

//==============================================================================
void Engine::openSettings()
{
    if (state != EngineState::Visible)
        return;

    if (! settingsOpen)
        setVisibleBounds (host.windowBounds());

    settingsOpen = true;
    paletteOpen = false;

    const auto area = workAreaFor (visibleBounds, currentDisplays());
    const auto width = juce::jmin (juce::jmax (visibleBounds.getWidth(), 640), area.getWidth());
    const auto height = juce::jmin (juce::jmax (visibleBounds.getHeight(), 580), area.getHeight());

    // The window keeps its top-right corner while the settings face is open; only the size counts.
    applyWindowBounds (visibleBounds.withSize (width, height));
    host.presentSettings (persistentState.settings);
}

void Engine::closeSettings()
{
    if (state != EngineState::Visible || ! settingsOpen)
        return;

    settingsOpen = false;
    paletteOpen = false;
    applyWindowBounds (visibleBounds);
    host.presentApplication (persistentState.settings);
    store.save (persistentState);
}

void Engine::openPalette()
{
    if (state != EngineState::Visible || ! settingsOpen)
        return;

    paletteOpen = true;
    host.presentPalette (persistentState.settings);
}

void Engine::closePalette()
{
    if (state != EngineState::Visible || ! settingsOpen)
        return;

    paletteOpen = false;
    host.presentSettings (persistentState.settings);
}

void Engine::setPinned (bool pinned)
{
    if (state != EngineState::Visible)
        return;

    persistentState.settings.pinned = pinned;
    registry.claimVisible (visibleBounds, pinned);
    tickEvery (visiblePeriodMs);
    presentCurrentFace();
    store.save (persistentState);
}

void Engine::applySettings (const Settings& settings)
{
    persistentState.settings = normaliseSettings (settings);
    store.save (persistentState);

    if (state == EngineState::Ghost)
        host.presentGhost (persistentState.settings, descriptor.ghostLabel);
    else if (state == EngineState::Visible)
        presentCurrentFace();
}

void Engine::shutdown()
{
    if (state == EngineState::ShutDown)
        return;

    stopTicking();

    // One last try, so a file held all session long still gets this session's changes.
    if (heldSettingsFile.isHeld())
        readHeldSettingsFile (now());

    if (state == EngineState::Ghost)
        persistentState.ghost = placementFor (host.windowBounds(), currentDisplays());
    else if (state == EngineState::Visible && ! settingsOpen)
        persistentState.visible = placementFor (host.windowBounds(), currentDisplays());

    store.save (persistentState);
    registry.releaseAll();
    state = EngineState::ShutDown;
}

} // namespace ORVELA
