#pragma once

#include "engine/Engine.h"
#include "persistence/Displays.h"
#include "support/ManualClock.h"
#include "support/TemporaryHome.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace ORVELA::test
{

/** A window that records every call the engine makes. Its pointer position and inside flag are
    set by the test; setWindowBounds reports the move back to the engine during the call, as the
    real window does, and counts calls made without applyingBounds. */
class FakeWindowHost final : public WindowHost
{
public:
    juce::Rectangle<int> windowBounds() const override;
    void setWindowBounds (juce::Rectangle<int> r) override;
    juce::Image captureWindowSnapshot() override;
    void presentApplication (const Settings&) override;
    void presentSettings (const Settings&) override;
    void presentPalette (const Settings&) override;
    void presentTransition (const juce::Image& image, float snapshotOpacity, float borderOpacity, const Settings&,
                            const juce::String& label) override;
    void presentGhost (const Settings&, const juce::String& label) override;
    void setWindowResizable (bool resizable) override;
    bool pointerIsInsideWindow() const override;
    juce::Point<int> pointerScreenPosition() const override;
    bool watchPointerMotion (bool shouldWatch) override;
    bool pointerMovedUnreported() override;

    /** A user move or resize: the window takes r and tells the engine. */
    void userMovesWindowTo (juce::Rectangle<int> r);

    /** The recorded calls that change the window, in order (queries left out). */
    std::vector<juce::String> actions() const;

    /** Forgets the recorded calls. */
    void clear() { calls.clear(); }

    Engine* engine = nullptr;
    juce::Rectangle<int> bounds;
    juce::Point<int> pointer{5, 5};
    bool inside = false;
    int unguardedBoundsChanges = 0;
    bool canWatchPointerMotion = false; ///< off: the engine polls the pointer as a plain window makes it
    bool watchingPointerMotion = false;
    bool unreportedPointerMove = false; ///< answered once, as a window answers for each move

    mutable std::vector<juce::String> calls;
};

/** An engine on a fake window, a stepped clock, one 1920 x 1080 display, a Shift key the test
    presses, and real state files in a temporary home. */
class EngineTest : public ::testing::Test
{
public:
    EngineTest();
    ~EngineTest() override;

    /** Creates and starts the engine (the window's start-up sequence) with these settings saved. */
    Engine& start (Settings settings = {});

    /** The same with a whole saved state. */
    Engine& startWith (const PersistentState& saved);

    /** Creates and starts the engine on the state files as they are. */
    Engine& startOnStoredFiles();

    /** The stepped clock, the test's Shift key and lockFolder. */
    EngineEnvironment environment();

    /** A second window of the family in this process, sharing the state files. */
    std::unique_ptr<Engine> startOther (FakeWindowHost& otherHost);

    /** Moves time on and runs one engine tick. */
    void tickAfter (double milliseconds);

    /** Ticks every 16 ms until the state changes or the time runs out. */
    void tickThrough (double milliseconds);

    // Drives the started engine into a state by the ordinary paths. The pointer ends up outside
    // the window at a position that has moved since the ghost appeared, unless said otherwise.
    void driveToLeavePending();
    void driveToGhostTransition();
    void driveToGhost();
    void driveToHoverPending();
    void driveToVisibleTransition();
    void driveToSettling();
    void driveTo (EngineState state);

    /** Another window's full-size claim at r; pinned claims never block hovering back. */
    void occupyWithOtherWindow (juce::Rectangle<int> r, bool pinned = true);

    /** The owners in one occupancy file. */
    juce::StringArray ownersIn (const juce::File& file) const;

    PersistentState savedState() const;

    int period() const { return engine->getTickPeriod(); }

    TemporaryHome home;
    ManualClock clock;
    FakeWindowHost host;
    bool shift = false;
    juce::File lockFolder = NamedLock::defaultFolder();
    DisplayList displays{{{0, 0, 1920, 1080}, {0, 0, 1920, 1080}, 1.0}};
    std::unique_ptr<Engine> engine;
    std::unique_ptr<GhostRegistry> otherWindow;

    const juce::Rectangle<int> defaultBounds{100, 100, 500, 520};
    const juce::Rectangle<int> naturalGhost{225, 230, 250, 260};
    const juce::Rectangle<int> shrinkStart{110, 111, 480, 499};
};

juce::String describe (juce::Rectangle<int> r);

} // namespace ORVELA::test
