/*
 * Replaces the real window with one that writes the engine's calls down as text, and real time
 * with a clock the test moves by hand. An engine is started on saved state files and its start-up
 * calls are forgotten; the test then sends events or single ticks and reads back the state, the
 * recorded calls and the files. The drivers build on each other, beginning with a Visible engine.
 * The engine uses the fixture's clock, Shift flag and window, so it must be gone before they are.
 */
#include "EngineTestSupport.h"

#include <utility>

namespace ORVELA::test
{
namespace
{
    juce::String opacity (float value) { return juce::String (value, 2); }

    // Goes by prefix: "setWindowBounds" starts with neither, so it stays an action. An action
    // recorded under a name starting with "pointer" would vanish from actions().
    bool isQuery (const juce::String& call) { return call.startsWith ("windowBounds") || call.startsWith ("pointer"); }
} // namespace

juce::String describe (juce::Rectangle<int> r)
{
    return juce::String (r.getX()) + " " + juce::String (r.getY()) + " " + juce::String (r.getWidth()) + " " +
           juce::String (r.getHeight());
}

//==============================================================================
juce::Rectangle<int> FakeWindowHost::windowBounds() const
{
    calls.push_back ("windowBounds");
    return bounds;
}

// Reports the move back before returning, so the engine is re-entered in the middle of its own
// call. isApplyingBounds() is what tells such a move from one made by the user.
void FakeWindowHost::setWindowBounds (juce::Rectangle<int> r)
{
    calls.push_back ("setWindowBounds " + describe (r));

    if (engine != nullptr && ! engine->isApplyingBounds())
        ++unguardedBoundsChanges;

    // The settings face keeps the window's top-right corner (display limits left out here).
    if (engine != nullptr && engine->isSettingsOpen())
        r.setPosition (bounds.getRight() - r.getWidth(), bounds.getY());

    // Stored before the report, so that an engine asking for windowBounds during
    // windowBoundsChanged gets the new rectangle.
    bounds = r;

    if (engine != nullptr)
        engine->windowBoundsChanged();
}

juce::Image FakeWindowHost::captureWindowSnapshot()
{
    calls.push_back ("captureWindowSnapshot");
    // The content does not matter; the image only has to be valid, so that presentTransition
    // records "image" and not "null".
    return juce::Image (juce::Image::ARGB, 4, 4, true);
}

void FakeWindowHost::presentApplication (const Settings&) { calls.push_back ("presentApplication"); }

void FakeWindowHost::presentSettings (const Settings&) { calls.push_back ("presentSettings"); }

void FakeWindowHost::presentPalette (const Settings&) { calls.push_back ("presentPalette"); }

void FakeWindowHost::presentTransition (const juce::Image& image, float snapshotOpacity, float borderOpacity,
                                        const Settings&, const juce::String& label)
{
    calls.push_back ("presentTransition " + juce::String (image.isValid() ? "image " : "null ") +
                     opacity (snapshotOpacity) + " " + opacity (borderOpacity) + " " + label);
}

void FakeWindowHost::presentGhost (const Settings&, const juce::String& label)
{
    calls.push_back ("presentGhost " + label);
}

void FakeWindowHost::setWindowResizable (bool resizable)
{
    calls.push_back (resizable ? "setWindowResizable true" : "setWindowResizable false");
}

bool FakeWindowHost::pointerIsInsideWindow() const
{
    calls.push_back ("pointerIsInsideWindow");
    return inside;
}

juce::Point<int> FakeWindowHost::pointerScreenPosition() const
{
    calls.push_back ("pointerScreenPosition");
    return pointer;
}

// Not recorded in `calls`, so the expected call lists do not mention it. The result tells the
// engine whether it can rely on motion reports instead of polling.
bool FakeWindowHost::watchPointerMotion (bool shouldWatch)
{
    watchingPointerMotion = canWatchPointerMotion && shouldWatch;
    return watchingPointerMotion;
}

bool FakeWindowHost::pointerMovedUnreported() { return std::exchange (unreportedPointerMove, false); }

void FakeWindowHost::userMovesWindowTo (juce::Rectangle<int> r)
{
    bounds = r;

    if (engine != nullptr)
        engine->windowBoundsChanged();
}

std::vector<juce::String> FakeWindowHost::actions() const
{
    std::vector<juce::String> result;

    for (const auto& call : calls)
        if (! isQuery (call))
            result.push_back (call);

    return result;
}

//==============================================================================
EngineTest::EngineTest()
{
    // Reads `displays` at each query, so a test may change it at any time. The captured `this` is
    // why the destructor has to take the provider out again.
    setDisplayProvider ([this] { return displays; });
}

EngineTest::~EngineTest()
{
    EXPECT_EQ (host.unguardedBoundsChanges, 0) << "the engine moved the window without applyingBounds";
    // Released by hand while the display provider is still in place; left to the members' own
    // destruction, the engine would outlive it.
    engine.reset();
    otherWindow.reset();
    setDisplayProvider ({});
}

Engine& EngineTest::start (Settings settings)
{
    PersistentState initial;
    initial.settings = settings;
    return startWith (initial);
}

Engine& EngineTest::startWith (const PersistentState& saved)
{
    // Written first, because the engine takes its state from this file as it starts.
    SettingsStore (StatePaths::forCurrentUser().settingsFile ("local.orvela.timer")).save (saved);
    return startOnStoredFiles();
}

Engine& EngineTest::startOnStoredFiles()
{
    engine = std::make_unique<Engine> (host, ApplicationDescriptor::timer(), environment());
    // Set before startUp, so that window moves made during start-up are already reported back to
    // the engine.
    host.engine = engine.get();
    engine->startUp();
    host.clear();
    return *engine;
}

// Shares the clock, Shift flag and lock folder with the first engine but has its own window. The
// caller owns the result and must keep otherHost alive as long.
std::unique_ptr<Engine> EngineTest::startOther (FakeWindowHost& otherHost)
{
    auto other = std::make_unique<Engine> (otherHost, ApplicationDescriptor::timer(), environment());
    otherHost.engine = other.get();
    other->startUp();
    otherHost.clear();
    return other;
}

EngineEnvironment EngineTest::environment()
{
    EngineEnvironment result;
    result.clock = &clock;
    result.shiftIsHeld = [this] { return shift; };
    result.lockFolder = lockFolder;
    return result;
}

void EngineTest::tickAfter (double milliseconds)
{
    clock.advance (milliseconds);
    engine->timerCallback();
}

void EngineTest::tickThrough (double milliseconds)
{
    const auto initial = engine->getState();

    // Stops at the first change, so a shrink that ends in a slide takes two calls. With 1000 the
    // limit is 63 ticks or 1008 ms, because the last step may overshoot.
    for (double elapsed = 0; elapsed < milliseconds && engine->getState() == initial; elapsed += 16)
        tickAfter (16);
}

void EngineTest::driveToLeavePending()
{
    // The entry comes first: a window the pointer has never entered ignores pointerLeft.
    host.inside = true;
    engine->pointerEntered (host.pointer);
    host.inside = false;
    engine->pointerLeft();
    ASSERT_EQ (engine->getState(), EngineState::LeavePending);
}

void EngineTest::driveToGhostTransition()
{
    driveToLeavePending();
    tickAfter (200);
    ASSERT_EQ (engine->getState(), EngineState::GhostTransition);
}

void EngineTest::driveToGhost()
{
    driveToGhostTransition();
    // Ends the shrink in one tick. With the natural place taken, the engine would go on to
    // Settling and the assertion below would fail.
    tickAfter (260);
    ASSERT_EQ (engine->getState(), EngineState::Ghost);
    // A ghost ignores a pointer that rests where it was when the ghost appeared. One pixel ends
    // that, while `inside` stays false and keeps a hover from starting.
    host.pointer += juce::Point<int> (1, 0);
}

void EngineTest::driveToHoverPending()
{
    driveToGhost();
    host.pointer = naturalGhost.getCentre();
    host.inside = true;
    engine->pointerEntered (host.pointer);
    ASSERT_EQ (engine->getState(), EngineState::HoverPending);
}

void EngineTest::driveToVisibleTransition()
{
    driveToHoverPending();
    tickAfter (130);
    ASSERT_EQ (engine->getState(), EngineState::VisibleTransition);
    host.inside = false;
}

void EngineTest::driveToSettling()
{
    // Has to come before the shrink, because the ghost's place is assigned when the shrink begins.
    occupyWithOtherWindow (naturalGhost);
    driveToGhostTransition();
    tickAfter (260);
    ASSERT_EQ (engine->getState(), EngineState::Settling);
}

// Expects a started engine that is still Visible, since each path begins there.
void EngineTest::driveTo (EngineState state)
{
    switch (state)
    {
        case EngineState::Visible:
            break;
        case EngineState::LeavePending:
            driveToLeavePending();
            break;
        case EngineState::GhostTransition:
            driveToGhostTransition();
            break;
        case EngineState::Ghost:
            driveToGhost();
            break;
        case EngineState::HoverPending:
            driveToHoverPending();
            break;
        case EngineState::VisibleTransition:
            driveToVisibleTransition();
            break;
        case EngineState::Settling:
            driveToSettling();
            break;
        case EngineState::ShutDown:
            engine->shutdown();
            break;
    }

    host.clear();
}

// The registry is kept in otherWindow because destroying it withdraws the claim; a second call
// replaces the first claim. It runs on the test's clock, like the engine's own registry.
void EngineTest::occupyWithOtherWindow (juce::Rectangle<int> r, bool pinned)
{
    const auto paths = StatePaths::forCurrentUser();
    RegistryEnvironment environment;
    environment.clock = &clock;
    otherWindow = std::make_unique<GhostRegistry> ("local.orvela.other-window", paths.ghostOccupancyFile(),
                                                   paths.visibleOccupancyFile(), environment);
    otherWindow->claimVisible (r, pinned);
}

juce::StringArray EngineTest::ownersIn (const juce::File& file) const
{
    juce::StringArray owners;

    for (const auto& entry : engine->getRegistry().readEntries (file))
        owners.add (entry.owner);

    return owners;
}

// Read from disk through a new store, so it shows what was written and not what the engine holds
// in memory.
PersistentState EngineTest::savedState() const
{
    return SettingsStore (StatePaths::forCurrentUser().settingsFile ("local.orvela.timer")).load();
}

} // namespace ORVELA::test
