// The engine's moves between the full-size window and its ghost: where the ghost goes, the
// frame-by-frame animations, settling slides, overlap resolution and the placement alignments.

#include "engine/Engine.h"

#include "engine/GhostGeometry.h"
#include "persistence/Displays.h"

namespace ORVELA
{

//==============================================================================
void Engine::startGhostTransition()
{
    if (dragging || state == EngineState::Ghost || state == EngineState::ShutDown)
        return;

    // Only a full-size face may define the full-size rectangle. A growth turned back (a ghost
    // request in VisibleTransition) starts from an animation frame, so visibleBounds, the
    // timer-face rectangle it was growing to, stays as it is and there is no face to capture.
    const bool fromFullSize = state == EngineState::Visible || state == EngineState::LeavePending;

    registry.releaseAll();

    stopTicking();
    transitionStartPointer = host.pointerScreenPosition();
    ghostPointerMoved = false;

    const auto r = host.windowBounds();
    snapshot = fromFullSize ? host.captureWindowSnapshot() : juce::Image();

    // With the settings face open the window is larger than the timer face; visibleBounds
    // keeps the timer-face rectangle.
    if (fromFullSize && ! settingsOpen)
        setVisibleBounds (r);

    settingsOpen = false;
    paletteOpen = false;

    const auto displays = currentDisplays();
    const auto natural = naturalGhostFor (visibleBounds);
    const auto area = workAreaFor (natural, displays);
    naturalGhostBounds = constrainWithin (natural, area);
    claimGhostPlace (area);

    host.setWindowResizable (false);

    if (! persistentState.settings.animationEnabled)
    {
        applyWindowBounds (ghostBounds);
        completeGhostTransition();
        return;
    }

    const auto start = GhostGeometry::shrinkStart (r);
    host.presentTransition (snapshot, 1.0f, 1.0f, persistentState.settings, descriptor.ghostLabel);
    applyWindowBounds (start);

    // The shrink ends centred on the old window; any remaining distance is a settling slide.
    const auto end = GhostGeometry::centredOn (start, naturalGhostBounds.getWidth(), naturalGhostBounds.getHeight());
    beginAnimation (EngineState::GhostTransition, start, end, ghostTransitionMs);
}

void Engine::claimGhostPlace (juce::Rectangle<int> area)
{
    // One hold of the ghost lock from reading the file to writing the claim.
    const auto claimed = registry.placeGhost (naturalGhostBounds, area);

    if (! claimed.lockEntered)
    {
        // No entry now; the next overlap check writes one.
        ghostBounds = naturalGhostBounds;
        return;
    }

    ghostBounds = claimed.placement.bounds;

    if (claimed.placement.moved)
    {
        // The window will grow back around its ghost.
        const auto shifted = visibleBounds.translated (ghostBounds.getX() - naturalGhostBounds.getX(),
                                                       ghostBounds.getY() - naturalGhostBounds.getY());
        setVisibleBounds (constrainWithin (shifted, area));
    }
}

void Engine::completeGhostTransition()
{
    stopTicking();
    applyWindowBounds (ghostBounds);
    host.presentGhost (persistentState.settings, descriptor.ghostLabel);

    persistentState.ghost = placementFor (ghostBounds, currentDisplays());
    store.save (persistentState);

    state = EngineState::Ghost;
    lastOverlapCheck = 0.0; // the first ghost tick checks for overlaps at once
    lastPointerPosition = host.pointerScreenPosition();
    ghostPointerMoved = false;
    tickEvery (ghostPeriodMs);
}

void Engine::scheduleSettling (juce::Rectangle<int> from, juce::Rectangle<int> to)
{
    snapshot = juce::Image();
    host.presentTransition (juce::Image(), 0.0f, 1.0f, persistentState.settings, descriptor.ghostLabel);
    beginAnimation (EngineState::Settling, from, to, settlingMs);
}

//==============================================================================
void Engine::startVisibleTransition()
{
    if (dragging || state == EngineState::Visible || state == EngineState::ShutDown)
        return;

    stopTicking();
    pointerHasEntered = true;
    settingsOpen = false;
    paletteOpen = false;

    const auto from = host.windowBounds();
    visibleBounds = SettingsStore::recoverToDisplays (persistentState.visible, visibleBounds);
    host.presentTransition (juce::Image(), 0.0f, 1.0f, persistentState.settings, descriptor.ghostLabel);

    if (! persistentState.settings.animationEnabled)
    {
        applyWindowBounds (visibleBounds);
        completeVisibleTransition();
        return;
    }

    // The growth starts wherever the window stands, also in the middle of a shrink or a slide.
    beginAnimation (EngineState::VisibleTransition, from, visibleBounds, visibleTransitionMs);
}

void Engine::completeVisibleTransition()
{
    stopTicking();
    applyWindowBounds (visibleBounds);
    host.setWindowResizable (true);
    host.presentApplication (persistentState.settings);

    persistentState.visible = placementFor (visibleBounds, currentDisplays());
    state = EngineState::Visible;
    store.save (persistentState);

    registry.claimVisible (visibleBounds, persistentState.settings.pinned);

    if (! persistentState.settings.pinned && pointerHasEntered && ! host.pointerIsInsideWindow())
        beginLeaveDelay (now());
    else
        tickEvery (visiblePeriodMs);
}

//==============================================================================
bool Engine::resolveGhostOverlap()
{
    if (state != EngineState::Ghost)
        return false;

    const auto current = host.windowBounds();
    const auto resolved = registry.reflowGhost (current, workAreaFor (current, currentDisplays()));

    if (! resolved.moved)
        return false;

    ghostBounds = resolved.bounds;
    persistentState.ghost = placementFor (ghostBounds, currentDisplays());
    alignVisibleToGhostCentre();

    if (persistentState.settings.animationEnabled)
        scheduleSettling (current, ghostBounds);
    else
        completeGhostTransition();

    return true;
}

void Engine::alignVisibleToGhostCentre()
{
    const auto size = persistentState.visible.valid ? persistentState.visible.bounds : visibleBounds;
    setVisibleBounds (GhostGeometry::centredOn (persistentState.ghost.bounds, size.getWidth(), size.getHeight()));
}

void Engine::alignGhostToVisibleCentre()
{
    persistentState.ghost = placementFor (naturalGhostFor (visibleBounds), currentDisplays());
}

//==============================================================================
void Engine::beginAnimation (EngineState animationState, juce::Rectangle<int> from, juce::Rectangle<int> to,
                             double duration)
{
    state = animationState;
    animationFrom = from;
    animationTo = to;
    animationStart = now();
    animationDuration = duration;
    tickEvery (animationPeriodMs);
}

void Engine::animationFrame (double time)
{
    const auto progress = animationDuration > 0.0 ? (time - animationStart) / animationDuration : 1.0;
    const auto t = juce::jlimit (0.0, 1.0, progress);
    const auto& settings = persistentState.settings;

    if (state == EngineState::GhostTransition)
    {
        const auto eased = GhostGeometry::shrinkEase (t);
        applyWindowBounds (GhostGeometry::shrinkFrame (animationFrom, animationTo, eased));
        host.presentTransition (snapshot, (float) (1.0 - eased), 1.0f, settings, descriptor.ghostLabel);
    }
    else
    {
        const auto eased = GhostGeometry::smoothstep (t);
        const auto borderOpacity = state == EngineState::VisibleTransition ? 1.0 - eased : 1.0;
        applyWindowBounds (GhostGeometry::slideFrame (animationFrom, animationTo, eased));
        host.presentTransition (juce::Image(), 0.0f, (float) borderOpacity, settings, descriptor.ghostLabel);
    }

    if (progress >= 1.0)
        finishAnimation();
}

void Engine::finishAnimation()
{
    if (state == EngineState::VisibleTransition)
        completeVisibleTransition();
    else if (state == EngineState::Settling || animationTo == ghostBounds)
        completeGhostTransition();
    else
        scheduleSettling (animationTo, ghostBounds);
}

} // namespace ORVELA
