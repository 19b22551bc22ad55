#pragma once

#include "app/ApplicationDescriptor.h"
#include "app/WindowHost.h"
#include "engine/EngineState.h"
#include "foundation/Clock.h"
#include "foundation/StatePaths.h"
#include "occupancy/GhostRegistry.h"
#include "occupancy/NamedLock.h"
#include "persistence/FileChangeCheck.h"
#include "persistence/HeldFile.h"
#include "persistence/SettingsStore.h"

#include <juce_events/juce_events.h>
#include <juce_graphics/juce_graphics.h>

#include <functional>

namespace ORVELA
{

/** What the engine depends on besides its window. The defaults are the real ones; tests step
    the clock, press Shift and point the state files and locks at a temporary folder. */
struct EngineEnvironment
{
    /** Local timing (millisecond counter) and shared times (wall clock). */
    const Clock* clock = &SystemClock::instance();

    /** Whether Shift is held right now; empty means juce::ModifierKeys in real time. */
    std::function<bool()> shiftIsHeld;

    /** Where the family's state files are. */
    StatePaths paths = StatePaths::forCurrentUser();

    /** Where the named locks keep their lock files. */
    juce::File lockFolder = NamedLock::defaultFolder();
};

/** Decides whether the one window of this process is shown at full size or as its ghost, and
    drives every move between the two. Acts on the window only through WindowHost, owns the
    settings file, the window's occupancy records and the Global Ghost command file.

    Everything runs on the message thread, driven by the engine's own timer (250 ms while the
    window is full-size, 33 ms while ghosted, 16 ms during delays and animations) and by the
    window's calls below. A ghost whose pointer rests away from it sleeps: where the window can
    watch the pointer's motion, the timer runs at 250 ms for the overlap check and the Global
    Ghost poll alone, and the first motion brings back the 33 ms tick. Inter-process lock order: the global ghost lock
   is the outer one; the registry takes its visible or ghost lock inside it and never holds those two at once. */
class Engine final : public juce::Timer
{
public:
    //==============================================================================
    static constexpr int visiblePeriodMs = 250;
    static constexpr int ghostPeriodMs = 33;
    static constexpr int sleepingGhostPeriodMs = 250;
    static constexpr int animationPeriodMs = 16;

    static constexpr double leaveDelayMs = 200.0;
    static constexpr double hoverDelayMs = 130.0;
    static constexpr double ghostTransitionMs = 260.0;
    static constexpr double visibleTransitionMs = 130.0;
    static constexpr double settlingMs = 220.0;
    static constexpr double saveDebounceMs = 180.0;
    static constexpr double globalPollIntervalMs = 240.0;
    static constexpr double overlapCheckIntervalMs = 250.0;
    static constexpr double quietPeriodMs = 350.0;
    static constexpr double commandTimeTolerance = 0.000001; // seconds

    //==============================================================================
    /** An engine for host, identified by descriptor. Derives the settings file, a fresh owner id,
        both occupancy files with their locks and the command file with its lock; touches no file.
        Starts in Visible with the default persistent state and the timer stopped. */
    Engine (WindowHost& host, ApplicationDescriptor descriptor, EngineEnvironment environment = {});

    /** Runs shutdown(); the registry then releases both occupancy files once more. */
    ~Engine() override;

    //==============================================================================
    // Start-up. The window either calls startUp(), or runs the same steps itself with the
    // accessors below.

    /** The window's start-up sequence after the engine exists: loads and normalises the settings
        file, brings the saved visible rectangle (or the default bounds) onto the displays, places
        the window there showing the timer face, ignores commands issued before now, claims the
        window's place in both occupancy files, starts the timer at 250 ms and saves the settings.
        Takes the visible lock, then the ghost lock, one at a time. A settings file another
        program holds is read again every second from then on; once it can be read, the window
        takes what it holds, except what the user changed meanwhile, and saves both. */
    void startUp();

    PersistentState& getPersistentState() noexcept { return persistentState; }
    const Settings& getSettings() const noexcept { return persistentState.settings; }
    SettingsStore& getStore() noexcept { return store; }
    GhostRegistry& getRegistry() noexcept { return registry; }

    /** The full-size timer-face rectangle; it keeps that meaning while the settings face is
        open and while the window is a ghost. */
    juce::Rectangle<int> getVisibleBounds() const noexcept { return visibleBounds; }

    /** Sets the full-size rectangle and its saved placement (start-up). */
    void setVisibleBounds (juce::Rectangle<int> r);

    /** host.setWindowBounds(r) with applyingBounds set, so the resulting windowBoundsChanged()
        is ignored; the flag's old value is restored afterwards. */
    void applyWindowBounds (juce::Rectangle<int> r);

    /** Whether the engine itself is moving the window right now. */
    bool isApplyingBounds() const noexcept { return applyingBounds; }

    /** Whether the settings face (or the palette face, within it) is shown. */
    bool isSettingsOpen() const noexcept { return settingsOpen; }
    bool isPaletteOpen() const noexcept { return paletteOpen; }

    /** The saved ghost placement becomes the natural ghost of the visible rectangle, not
        constrained to a display; the assigned ghost rectangle stays. */
    void alignGhostToVisibleCentre();

    /** `issuedAt` of the newest command this window issued or saw, wall-clock seconds. */
    double getLastGlobalGhostCommand() const noexcept { return lastGlobalGhostCommand; }
    void setLastGlobalGhostCommand (double issuedAt) noexcept { lastGlobalGhostCommand = issuedAt; }

    //==============================================================================
    // Entry points, called by the window on the message thread.

    /** One tick of the engine's loop: save debounce, command poll, drag and quiet period, Shift
        re-arming, then the work of the current state. Public so tests can step it. */
    void timerCallback() override;

    /** The pointer entered or moved inside the window's active area, at screenPosition. */
    void pointerEntered (juce::Point<int> screenPosition);

    /** The pointer left the window's active area. */
    void pointerLeft();

    /** The pointer moved somewhere on the screen; wakes a sleeping ghost. */
    void pointerMoved();

    /** The user starts dragging the window: delays are abandoned, animations stand still. */
    void dragStarted();

    /** The drag ended: the move is taken over and saved, a ghost makes room for others, and for
        350 ms only heartbeats run. */
    void dragEnded();

    /** The window was moved or resized; ignored while the engine moves it itself. */
    void windowBoundsChanged();

    /** The window should become its ghost now; unpins a pinned full-size window first. A window
        already shrinking or sliding carries on; a hover delay is abandoned (the ghost re-armed, so
        only a new pointer move brings it back); a growth turns back into a shrink from the current
        frame, keeping the full-size rectangle it was growing to. Takes the registry's visible and
        ghost locks, one at a time (inside the global ghost lock when a command triggered it). */
    void requestGhost();

    /** The Global Ghost command: tells every family window (under the global ghost lock) and
        ghosts this one. */
    void globalGhostCommand();

    /** Face changes asked for by the content; only while full-size (the palette only with the
        settings face open). */
    void openSettings();
    void closeSettings();
    void openPalette();
    void closePalette();

    /** The pin toggle; only while full-size. Rewrites the window's claims. */
    void setPinned (bool pinned);

    /** New appearance settings, normalised and saved, shown at once by a ghost or full-size window. */
    void applySettings (const Settings& settings);

    /** Stops the timer, stores the last placement, saves the settings file and removes this
        window's entries from both occupancy files; the engine then stays in ShutDown. */
    void shutdown();

    //==============================================================================
    EngineState getState() const noexcept { return state; }
    juce::Rectangle<int> getGhostBounds() const noexcept { return ghostBounds; }
    juce::Rectangle<int> getNaturalGhostBounds() const noexcept { return naturalGhostBounds; }
    bool hasPointerEntered() const noexcept { return pointerHasEntered; }
    bool isDragging() const noexcept { return dragging; }
    bool isPlacementDirty() const noexcept { return placementDirty; }

    /** Whether the ghost sleeps until the pointer moves. */
    bool isSleeping() const noexcept { return sleeping; }

    /** The period the engine's timer runs at once settled. A slow period (250 ms) begins after one
        short tick when the last Global Ghost poll lies back, so that no poll waits longer than a
        slow period; until that tick the timer runs at the animation period. */
    int getTickPeriod() const noexcept
    {
        return slowPeriodAfterNextTick != 0 ? slowPeriodAfterNextTick : getTimerInterval();
    }

    /** The natural ghost of a full-size rectangle under the current settings. */
    juce::Rectangle<int> naturalGhostFor (juce::Rectangle<int> visible) const;

private:
    //==============================================================================
    // Timer loop and state helpers (Engine.cpp; the commands are in EngineCommands.cpp).
    double now() const;
    bool isShiftHeld() const;
    void savePendingPlacement (double time);
    /** Claims the moved place in the occupancy files and saves the settings file. */
    void saveMovedPlacement();
    bool globalGhostPollIsDue (double time) const;
    bool pollGlobalGhostCommand (double time);
    void tickQuietPeriod (double time);
    void tickState (double time);
    void tickVisible (double time);
    void tickLeavePending (double time);
    void tickGhost (double time);
    void tickHoverPending (double time);
    void tickEvery (int periodMs);
    void startTicking (int periodMs);
    void beginPendingSlowPeriod();
    void stopTicking();
    void beginLeaveDelay (double time);
    void beginHoverDelay (double time);
    void returnToGhost();
    void rearmGhost();
    void presentCurrentFace();
    void sendVisibleHeartbeat();
    void sendGhostHeartbeat();
    void claimVisiblePlace();

    //==============================================================================
    // The resting ghost's sleep (EngineSleep.cpp).
    void sleepUntilPointerMoves();
    void stopWatchingPointerMotion();

    //==============================================================================
    // A settings file another program held at start-up (EngineHeldFile.cpp).
    void watchHeldSettingsFile();
    void retryHeldSettingsFile (double time);
    void readHeldSettingsFile (double time);
    void takeOverStoredState (const PersistentState& stored);
    void moveTo (const SavedPlacement& placement);

    //==============================================================================
    // Transitions (EngineTransitions.cpp).
    void startGhostTransition();
    void completeGhostTransition();
    void startVisibleTransition();
    void completeVisibleTransition();
    void scheduleSettling (juce::Rectangle<int> from, juce::Rectangle<int> to);
    bool resolveGhostOverlap();
    void alignVisibleToGhostCentre();
    void animationFrame (double time);
    void finishAnimation();
    void claimGhostPlace (juce::Rectangle<int> area);
    void beginAnimation (EngineState animationState, juce::Rectangle<int> from, juce::Rectangle<int> to,
                         double duration);

    //==============================================================================
    WindowHost& host;
    ApplicationDescriptor descriptor;
    EngineEnvironment environment;
    SettingsStore store;
    GhostRegistry registry;
    PersistentState persistentState;
    EngineState state = EngineState::Visible;
    bool settingsOpen = false;
    bool paletteOpen = false;
    bool applyingBounds = false;
    bool pointerHasEntered = false;
    bool ghostPointerMoved = false;
    bool placementDirty = false;
    bool dragging = false;
    bool sleeping = false;
    juce::Point<int> transitionStartPointer;
    juce::Point<int> lastPointerPosition;
    juce::Point<int> lastTickPointerPosition;
    juce::Rectangle<int> visibleBounds;
    juce::Rectangle<int> naturalGhostBounds;
    juce::Rectangle<int> ghostBounds;
    juce::Rectangle<int> animationFrom;
    juce::Rectangle<int> animationTo;
    juce::Image snapshot;
    juce::File globalGhostFile;
    NamedLock globalGhostLock;
    ParsedFile<double> parsedGlobalGhostFile;
    double animationStart = 0.0;
    double animationDuration = 0.0;
    double lastGlobalGhostPoll = 0.0;
    double lastGlobalGhostCommand = 0.0;
    double placementDirtySince = 0.0;
    double lastOverlapCheck = 0.0;
    double quietUntil = 0.0;
    int slowPeriodAfterNextTick = 0;
    HeldFileRetry heldSettingsFile;
    PersistentState stateWhileHeld; // what the window started with while the file was held

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Engine)
};

} // namespace ORVELA
