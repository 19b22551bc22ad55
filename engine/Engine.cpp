/*
 * Runs the state machine that takes one window between full size and ghost, driven by a timer and
 * by the window's pointer, drag and bounds calls. A tick first does the work the states have in
 * common (saving a move, retrying a held settings file, polling the shared command), then goes to
 * the handler of the current state. The leave and hover delays share animationStart and
 * animationDuration, so only one can run at a time. State changes here set the tick period through
 * tickEvery(), which also ends the watch for pointer motion.
 */
#include "engine/Engine.h"

#include "engine/GhostGeometry.h"
#include "engine/GlobalGhostCommand.h"
#include "foundation/TimerWakeUps.h"
#include "persistence/Displays.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <utility>

namespace ORVELA
{
namespace
{
    RegistryEnvironment registryEnvironmentFor (const EngineEnvironment& environment)
    {
        RegistryEnvironment registryEnvironment;
        registryEnvironment.clock = environment.clock;
        registryEnvironment.lockFolder = environment.lockFolder;
        return registryEnvironment;
    }

    bool realtimeShiftIsHeld() { return juce::ModifierKeys::getCurrentModifiersRealtime().isShiftDown(); }
} // namespace

//==============================================================================
Engine::Engine (WindowHost& hostToUse, ApplicationDescriptor descriptorToUse, EngineEnvironment environmentToUse)
    : host (hostToUse)
    , descriptor (std::move (descriptorToUse))
    , environment (std::move (environmentToUse))
    , store (environment.paths.settingsFile (descriptor.applicationId))
    , registry (GhostRegistry::makeOwnerId (descriptor.applicationId), environment.paths.ghostOccupancyFile(),
                environment.paths.visibleOccupancyFile(), registryEnvironmentFor (environment))
    , globalGhostFile (environment.paths.globalGhostCommandFile())
    , globalGhostLock (StatePaths::globalGhostLockName, environment.lockFolder)
{
    shareWakeUps (*this);
}

Engine::~Engine() { shutdown(); }

//==============================================================================
void Engine::startUp()
{
    persistentState = store.load();
    setVisibleBounds (SettingsStore::recoverToDisplays (persistentState.visible, descriptor.defaultBounds));
    alignGhostToVisibleCentre();
    applyWindowBounds (visibleBounds);
    host.setWindowResizable (true);
    host.presentApplication (persistentState.settings);
    state = EngineState::Visible;
    pointerHasEntered = false;
    // Commands issued before start-up are not carried out (read without the global lock). While
    // another program holds the file, start-up's own time stands in for the command it hides.
    lastGlobalGhostCommand =
        GlobalGhostCommand::readIfReadable (globalGhostFile).value_or (environment.clock->wallClockSeconds());
    // Counts the read above as a poll, so tickEvery() below can normally start the 250 ms period
    // directly, without a short tick first.
    lastGlobalGhostPoll = now();
    registry.claimVisible (visibleBounds, persistentState.settings.pinned);
    tickEvery (visiblePeriodMs);
    store.save (persistentState);
    watchHeldSettingsFile();
}

// Keeps the rectangle in use and its saved placement in step. It neither moves the window nor
// writes the file; callers do that.
void Engine::setVisibleBounds (juce::Rectangle<int> r)
{
    visibleBounds = r;
    persistentState.visible = placementFor (r, currentDisplays());
}

void Engine::applyWindowBounds (juce::Rectangle<int> r)
{
    // Covers only a windowBoundsChanged() that arrives during this call; a window manager's later
    // answer is handled like any other move.
    const juce::ScopedValueSetter<bool> applying (applyingBounds, true);
    host.setWindowBounds (r);
}

juce::Rectangle<int> Engine::naturalGhostFor (juce::Rectangle<int> visible) const
{
    return GhostGeometry::naturalGhost (visible, persistentState.settings.ghostScale, descriptor.minimumGhostWidth,
                                        descriptor.minimumGhostHeight);
}

//==============================================================================
void Engine::timerCallback()
{
    if (state == EngineState::ShutDown)
        return; // the timer is stopped; a tick already on its way must not touch any file

    const auto time = now();
    // Must come before the poll: once the timer runs at the slow period, globalGhostPollIsDue() is
    // true, so this same tick polls.
    beginPendingSlowPeriod();
    savePendingPlacement (time);
    retryHeldSettingsFile (time);

    if (pollGlobalGhostCommand (time))
        return;

    // dragStarted() stops the timer, so ticks come here only if something restarted it during the
    // drag, as setPinned() does.
    if (dragging)
    {
        if (state == EngineState::Visible)
            sendVisibleHeartbeat();

        return;
    }

    if (time < quietUntil)
    {
        tickQuietPeriod (time);
        return;
    }

    // Shift keeps a ghost from growing back. A sleeping ghost is left out because rearmGhost()
    // goes through tickEvery(), which would end its watch for pointer motion.
    if (! sleeping && (state == EngineState::Ghost || state == EngineState::HoverPending) && isShiftHeld())
    {
        rearmGhost();
        return;
    }

    tickState (time);
}

// windowBoundsChanged() renews placementDirtySince on each move, so the 180 ms count from the last
// one: after moves at 0, 100 and 150 ms, the first tick from 330 ms on saves.
void Engine::savePendingPlacement (double time)
{
    if (! placementDirty || time - placementDirtySince < saveDebounceMs)
        return;

    saveMovedPlacement();
}

void Engine::saveMovedPlacement()
{
    placementDirty = false;

    // In the other states the occupancy files are left as they are and only the settings file is
    // written.
    if (state == EngineState::Visible)
        claimVisiblePlace();
    else if (state == EngineState::Ghost)
        sendGhostHeartbeat();

    store.save (persistentState);
}

// With 33 ms ticks the eighth tick after a poll, at 264 ms, is the first to reach 240 ms. With 250
// ms ticks, one arriving after 239 ms would fail the time test and leave the next poll to about
// 489 ms.
bool Engine::globalGhostPollIsDue (double time) const
{
    // At a slow period every tick polls: one skipped poll would leave almost two periods between
    // two polls.
    return getTimerInterval() >= globalPollIntervalMs || time - lastGlobalGhostPoll >= globalPollIntervalMs;
}

// Returns true only after calling requestGhost(); the caller then ends its tick, because the state
// may have changed.
bool Engine::pollGlobalGhostCommand (double time)
{
    if (! globalGhostPollIsDue (time))
        return false;

    // Set before the lock is tried, so a failed attempt waits for the next due poll instead of
    // being repeated on the next fast tick.
    lastGlobalGhostPoll = time;
    const NamedLock::ScopedHold hold (globalGhostLock);

    if (! hold.isLocked())
        return false;

    // The file changes only when some window issues a command; it is parsed again only then.
    const auto issuedAt = parsedGlobalGhostFile.read (globalGhostFile, GlobalGhostCommand::readIfReadable);

    // A time within a microsecond of the last one counts as the same command. This also stops a
    // window from acting on the command it wrote itself.
    if (issuedAt <= lastGlobalGhostCommand + commandTimeTolerance)
        return false;

    // Recorded even when the window is already a ghost; otherwise the same old command would
    // shrink it again after it has grown back.
    lastGlobalGhostCommand = issuedAt;

    if (state == EngineState::Ghost || state == EngineState::ShutDown)
        return false;

    // Still under the global lock: the registry's locks are taken inside it.
    requestGhost();
    return true;
}

// Settling still gets its frames because dragEnded() can set a ghost sliding after quietUntil is
// set. A leave or hover delay begun meanwhile is not checked until the quiet time ends, but its
// time runs on.
void Engine::tickQuietPeriod (double time)
{
    if (state == EngineState::Visible)
        sendVisibleHeartbeat();
    else if (state == EngineState::Settling)
        animationFrame (time);
    else if (state == EngineState::Ghost)
        sendGhostHeartbeat();
}

void Engine::tickState (double time)
{
    switch (state)
    {
        case EngineState::Visible:
            tickVisible (time);
            break;
        case EngineState::LeavePending:
            tickLeavePending (time);
            break;
        case EngineState::Ghost:
            tickGhost (time);
            break;
        case EngineState::HoverPending:
            tickHoverPending (time);
            break;
        case EngineState::GhostTransition:
        case EngineState::VisibleTransition:
        case EngineState::Settling:
            animationFrame (time);
            break;
        case EngineState::ShutDown:
            break;
    }
}

void Engine::tickVisible (double time)
{
    sendVisibleHeartbeat();

    // A window the pointer has not entered since start-up stays full size. Asking the host here
    // also catches a leave that pointerLeft() did not report.
    if (! persistentState.settings.pinned && pointerHasEntered && ! host.pointerIsInsideWindow())
        beginLeaveDelay (time);
}

void Engine::tickLeavePending (double time)
{
    // Checked before the time, so a pointer that is back inside wins even when the delay is over.
    // With 16 ms ticks the 200 ms end at about the 13th tick, at 208 ms.
    if (host.pointerIsInsideWindow())
    {
        state = EngineState::Visible;
        tickEvery (visiblePeriodMs);
        return;
    }

    if (time - animationStart >= animationDuration)
        startGhostTransition();
}

void Engine::tickGhost (double time)
{
    // A sleeping ghost's every tick is an overlap check.
    if (sleeping || time - lastOverlapCheck >= overlapCheckIntervalMs)
    {
        lastOverlapCheck = time;

        if (resolveGhostOverlap())
            return;
    }

    if (sleeping)
    {
        // Catches motion the window did not report through pointerMoved(), about one slow tick
        // late at most.
        if (host.pointerMovedUnreported())
            pointerMoved();

        return;
    }

    // A ghost born under a resting pointer must not come back until the pointer moves.
    const auto pointer = host.pointerScreenPosition();
    const auto inside = host.pointerIsInsideWindow();
    // Two reference points are in play: the previous tick's position decides whether the ghost may
    // sleep, while lastPointerPosition, stored on re-arming, decides whether it may come back.
    // Once ghostPointerMoved is set, returning to the stored spot does not clear it.
    const auto resting = pointer == lastTickPointerPosition;
    lastTickPointerPosition = pointer;

    if (pointer != lastPointerPosition)
        ghostPointerMoved = true;

    if (ghostPointerMoved && inside && registry.mayBeginHoverAt (pointer))
        beginHoverDelay (time);
    else if (resting && ! inside)
        sleepUntilPointerMoves();
}

void Engine::tickHoverPending (double time)
{
    if (! host.pointerIsInsideWindow())
    {
        returnToGhost();
        return;
    }

    if (time - animationStart < animationDuration)
        return;

    // The window grows only with the registry's consent. After a refusal ghostPointerMoved stays
    // set, so a pointer still inside can start another hover delay from tickGhost().
    if (registry.claimVisibleFromHover (visibleBounds))
        startVisibleTransition();
    else
        returnToGhost();
}

//==============================================================================
void Engine::pointerEntered (juce::Point<int> screenPosition)
{
    if (dragging)
        return;

    const auto shift = isShiftHeld();

    switch (state)
    {
        case EngineState::Ghost:
            if (shift)
                rearmGhost();
            else if (screenPosition != lastPointerPosition)
            {
                ghostPointerMoved = true;
                beginHoverDelay (now());
            }
            break;

        // Without Shift nothing happens: restarting the delay on each move would keep a moving
        // pointer from ever completing its 130 ms.
        case EngineState::HoverPending:
            if (shift)
                rearmGhost();
            break;

        case EngineState::Visible:
            pointerHasEntered = true;
            tickEvery (visiblePeriodMs);
            break;

        case EngineState::LeavePending:
            pointerHasEntered = true;
            stopTicking();
            state = EngineState::Visible;
            tickEvery (visiblePeriodMs);
            break;

        case EngineState::GhostTransition:
        case EngineState::Settling:
            if (state == EngineState::Settling && shift)
                break;

            // The window moving under a still pointer can also cause this call, so the pointer
            // must have left its starting point and be inside the current frame. If the claim
            // below is refused, the animation carries on.
            if (host.pointerScreenPosition() == transitionStartPointer || ! host.pointerIsInsideWindow())
                break;

            if (registry.claimVisibleFromHover (visibleBounds))
                startVisibleTransition();
            break;

        case EngineState::VisibleTransition:
        case EngineState::ShutDown:
            break;
    }
}

void Engine::pointerLeft()
{
    if (dragging)
        return;

    if (state == EngineState::Visible && pointerHasEntered && ! persistentState.settings.pinned)
        beginLeaveDelay (now());
    else if (state == EngineState::HoverPending)
        returnToGhost();
}

void Engine::dragStarted()
{
    if (state == EngineState::ShutDown || dragging)
        return;

    dragging = true;
    quietUntil = 0.0;

    // A delay falls back to its resting state, which also matters for the move itself:
    // windowBoundsChanged() ignores LeavePending and would not record it.
    if (state == EngineState::LeavePending)
        state = EngineState::Visible;
    else if (state == EngineState::HoverPending)
        state = EngineState::Ghost;

    stopTicking();
}

void Engine::dragEnded()
{
    if (! dragging || state == EngineState::ShutDown)
        return;

    dragging = false;
    // Takes over the final position even if no move was reported, and marks it dirty so that the
    // save below happens now rather than after the debounce.
    windowBoundsChanged();
    quietUntil = now() + quietPeriodMs;

    // Returning here skips the save below and leaves a placement that is still dirty to
    // savePendingPlacement().
    if (state == EngineState::Ghost && resolveGhostOverlap())
        return;

    if (placementDirty)
        saveMovedPlacement();

    if (state == EngineState::Ghost)
    {
        // The pointer still lies on the ghost it dropped, so this spot is remembered and only a
        // move away from it can start a hover.
        lastPointerPosition = host.pointerScreenPosition();
        ghostPointerMoved = false;
        tickEvery (ghostPeriodMs);
    }
    else
    {
        // pointerEntered() ignores calls during a drag, so the entry is noted here; without it the
        // window might not shrink when the pointer leaves.
        pointerHasEntered = true;
        tickEvery (visiblePeriodMs);
    }
}

void Engine::windowBoundsChanged()
{
    if (applyingBounds)
        return;

    // While a hover is pending the window is still the ghost: a window manager's late answer
    // to the ghost's last frame must not be lost.
    if (state == EngineState::Ghost || state == EngineState::HoverPending)
    {
        ghostBounds = host.windowBounds();
        persistentState.ghost = placementFor (ghostBounds, currentDisplays());
        alignVisibleToGhostCentre();
    }
    else if (state == EngineState::Visible && ! settingsOpen)
    {
        // Skipped while the settings face is open, since that face's size would replace the
        // timer-face rectangle that closeSettings() restores.
        setVisibleBounds (host.windowBounds());
        alignGhostToVisibleCentre();
    }
    else
    {
        return;
    }

    placementDirty = true;
    placementDirtySince = now();
}

//==============================================================================
double Engine::now() const { return environment.clock->millisecondCounter(); }

bool Engine::isShiftHeld() const { return environment.shiftIsHeld ? environment.shiftIsHeld() : realtimeShiftIsHeld(); }

void Engine::tickEvery (int periodMs)
{
    stopWatchingPointerMotion();
    startTicking (periodMs);
}

void Engine::startTicking (int periodMs)
{
    // Restarting the timer at the period it runs at would put off a tick that is due: a pointer
    // moving over the window would hold back the tick, its poll and its heartbeat for as long as
    // it moves.
    if (isTimerRunning() && getTickPeriod() == periodMs)
        return;

    // Forgets a slow period still waiting; otherwise the next tick would put 250 ms in place of
    // the period asked for now.
    slowPeriodAfterNextTick = 0;

    // The first tick of a slow period may come a whole period after this, and the last poll may lie
    // almost a poll interval back: one short tick polls first, then the slow period begins.
    if (periodMs >= globalPollIntervalMs && now() - lastGlobalGhostPoll > animationPeriodMs)
    {
        // If the last poll was 200 ms ago, starting at 250 ms directly would put the next one at
        // 450 ms. The short tick polls at about 216 ms instead, and the slow period counts from
        // there.
        slowPeriodAfterNextTick = periodMs;
        startTimer (animationPeriodMs);
        return;
    }

    startTimer (periodMs);
}

void Engine::beginPendingSlowPeriod()
{
    // Calls startTimer() directly because startTicking() would take the waiting period for the one
    // already running and return.
    if (slowPeriodAfterNextTick != 0)
        startTimer (std::exchange (slowPeriodAfterNextTick, 0));
}

void Engine::stopTicking()
{
    stopWatchingPointerMotion();
    // Left set, it would make getTickPeriod() report a period for a stopped timer, and a late
    // timerCallback() would start the timer again.
    slowPeriodAfterNextTick = 0;
    stopTimer();
}

void Engine::beginLeaveDelay (double time)
{
    state = EngineState::LeavePending;
    animationStart = time;
    animationDuration = leaveDelayMs;
    tickEvery (animationPeriodMs);
}

void Engine::beginHoverDelay (double time)
{
    state = EngineState::HoverPending;
    animationStart = time;
    animationDuration = hoverDelayMs;
    tickEvery (animationPeriodMs);
}

// Unlike rearmGhost(), keeps ghostPointerMoved, so a pointer that has already moved can hover
// again at once.
void Engine::returnToGhost()
{
    state = EngineState::Ghost;
    tickEvery (ghostPeriodMs);
}

void Engine::rearmGhost()
{
    state = EngineState::Ghost;
    lastPointerPosition = host.pointerScreenPosition();
    ghostPointerMoved = false;
    tickEvery (ghostPeriodMs);
}

void Engine::presentCurrentFace()
{
    // The palette is tested first because settingsOpen stays true while it is shown.
    if (paletteOpen)
        host.presentPalette (persistentState.settings);
    else if (settingsOpen)
        host.presentSettings (persistentState.settings);
    else
        host.presentApplication (persistentState.settings);
}

// Reports visibleBounds rather than the window's own rectangle, which can be larger while the
// settings face is open.
void Engine::sendVisibleHeartbeat()
{
    registry.heartbeat (visibleBounds,
                        persistentState.settings.pinned ? OccupancyKind::pinned : OccupancyKind::visible);
}

void Engine::sendGhostHeartbeat() { registry.heartbeat (host.windowBounds(), OccupancyKind::ghost); }

void Engine::claimVisiblePlace() { registry.claimVisible (visibleBounds, persistentState.settings.pinned); }

} // namespace ORVELA
