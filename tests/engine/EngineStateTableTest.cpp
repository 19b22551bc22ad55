// The engine's state table: for each (state, event) the state reached, the timer period and
// every call that changes the window, in order.

#include "EngineTestSupport.h"

#include <functional>

namespace ORVELA::test
{
namespace
{
    using Step = std::function<void (EngineTest&)>;
    using Calls = std::vector<juce::String>;

    // One test case. The test drives a fresh engine into `from`, runs `prepare`, forgets the calls
    // made so far, runs `event` and compares the last three fields, so `calls` holds only what the
    // event itself caused.
    struct Row
    {
        const char* name;
        EngineState from;
        Step prepare; // after the engine has been driven into `from`
        Step event;
        EngineState to;
        int period;
        // Compared whole and in order, so an extra, missing or swapped window call fails the row.
        // Queries of the bounds or the pointer do not belong here, because actions() drops them.
        Calls calls;
    };

    // A few events and preparations that several rows share.
    const Step nothing = [] (EngineTest&) {};
    // Sets only the flag. The position stays the one the engine already knows, so this is not a
    // pointer move.
    const Step pointerInside = [] (EngineTest& t) { t.host.inside = true; };
    const Step pointerOutside = [] (EngineTest& t) { t.host.inside = false; };
    const Step shiftHeld = [] (EngineTest& t) { t.shift = true; };
    const Step pinned = [] (EngineTest& t) { t.engine->setPinned (true); };
    // Lets the engine see an entry but does not tell it that the pointer left. A Visible window
    // starts its leave delay only after such an entry, as the "before ever entered" rows show.
    const Step enteredOnce = [] (EngineTest& t)
    {
        t.host.inside = true;
        t.engine->pointerEntered (t.host.pointer);
        t.host.inside = false;
    };
    // Changes the position as well as the flag. The drivers leave the pointer near {5, 5}, so
    // {300, 300} counts as a move; with the flag alone the entry is ignored, as in "pointer still
    // where it began".
    const Step pointerMovedInside = [] (EngineTest& t)
    {
        t.host.pointer = {300, 300};
        t.host.inside = true;
    };
    // Unpinned, so it refuses a hover claim. At x = 1400 it touches neither the window nor its
    // ghost places, so no overlap interferes.
    const Step blockedByAnotherFullSizeWindow = [] (EngineTest& t) {
        t.occupyWithOtherWindow ({1400, 500, 300, 300}, false);
    };
    // Pinned by default: it is in the ghost's way but does not stop the window from growing back.
    const Step otherWindowOnTheNaturalGhost = [] (EngineTest& t) { t.occupyWithOtherWindow (t.naturalGhost); };

    // Makes a step of one clock jump and one tick. However long the jump, the engine gets a single
    // tick, so a finished animation shows just its last frame in the expected calls.
    Step after (double ms)
    {
        return [ms] (EngineTest& t) { t.tickAfter (ms); };
    }
    // Runs a, then b. Both are captured by copy, because the parameters are gone by the time the
    // row runs.
    Step both (Step a, Step b)
    {
        return [a, b] (EngineTest& t)
        {
            a (t);
            b (t);
        };
    }

    // Well below the hover and leave delays, which still run after 60 and 150 ms, so a state
    // change on this tick comes from the pointer, Shift or an overlap and not from elapsed time.
    const Step tick = after (16);
    const Step entered = [] (EngineTest& t) { t.engine->pointerEntered (t.host.pointer); };
    const Step left = [] (EngineTest& t) { t.engine->pointerLeft(); };
    const Step dragStarted = [] (EngineTest& t) { t.engine->dragStarted(); };
    const Step requestGhost = [] (EngineTest& t) { t.engine->requestGhost(); };
    const Step shutdown = [] (EngineTest& t) { t.engine->shutdown(); };

    // The first shrink frame: 96 percent of 500 x 520 around the same centre (350, 360), rounded
    // to whole pixels.
    const juce::String shrinkStart = "setWindowBounds 110 111 480 499";
    // Half the full size around that centre: 350 - 125 = 225 and 360 - 130 = 230.
    const juce::String ghostPlace = "setWindowBounds 225 230 250 260";
    // The natural place moved right by the ghost's width and 12 pixels more: 225 + 250 + 12 = 487.
    const juce::String settledPlace = "setWindowBounds 487 230 250 260";
    const juce::String fullSize = "setWindowBounds 100 100 500 520";
    const juce::String snapshotFrame = "presentTransition image 1.00 1.00 Timer";
    const juce::String lastShrinkFrame = "presentTransition image 0.00 1.00 Timer";
    const juce::String borderFrame = "presentTransition null 0.00 1.00 Timer";
    const juce::String lastGrowFrame = "presentTransition null 0.00 0.00 Timer";

    // clang-format off
    const Calls startShrinking { "captureWindowSnapshot", "setWindowResizable false", snapshotFrame, shrinkStart };
    // The full-size rectangle is set twice, by the last frame and by the step that ends the
    // animation. Only after that is resizing allowed and the application shown.
    const Calls growBack { fullSize, lastGrowFrame, fullSize, "setWindowResizable true", "presentApplication" };

    using S = EngineState;

    // In "half way", 130 of the shrink's 260 ms have passed. The width has gone from 480 to 437,
    // which is 43 of the 230 pixels down to 250, or 0.19; the snapshot's opacity has dropped by
    // the same 0.19 to 0.81, so size and fade move together. A row for a new state also needs a
    // case in driveTo.
    const Row rows[] = {
        // Visible
        { "leave tick", S::Visible, enteredOnce, after (250), S::LeavePending, 16, {} },
        { "leave before ever entered", S::Visible, pointerOutside, after (250), S::Visible, 250, {} },
        { "pinned never leaves", S::Visible, both (pinned, enteredOnce), after (250), S::Visible, 250, {} },
        { "pointerLeft", S::Visible, enteredOnce, left, S::LeavePending, 16, {} },
        { "pointerLeft before ever entered", S::Visible, nothing, left, S::Visible, 250, {} },
        { "pointerEntered", S::Visible, nothing, entered, S::Visible, 250, {} },
        { "requestGhost", S::Visible, nothing, requestGhost, S::GhostTransition, 16, startShrinking },
        { "requestGhost pinned", S::Visible, pinned, requestGhost, S::GhostTransition, 16,
          { "presentApplication", "captureWindowSnapshot", "setWindowResizable false", snapshotFrame, shrinkStart } },

        // LeavePending
        { "pointer back (tick)", S::LeavePending, pointerInside, tick, S::Visible, 250, {} },
        { "pointer back (entered)", S::LeavePending, nothing, entered, S::Visible, 250, {} },
        { "delay running", S::LeavePending, nothing, after (150), S::LeavePending, 16, {} },
        { "delay over", S::LeavePending, nothing, after (200), S::GhostTransition, 16, startShrinking },
        { "dragStarted", S::LeavePending, nothing, dragStarted, S::Visible, 0, {} },
        { "requestGhost", S::LeavePending, nothing, requestGhost, S::GhostTransition, 16, startShrinking },

        // GhostTransition
        { "half way", S::GhostTransition, nothing, after (130), S::GhostTransition, 16,
          { "setWindowBounds 132 133 437 454", "presentTransition image 0.81 1.00 Timer" } },
        { "ends on its place", S::GhostTransition, nothing, after (260), S::Ghost, 33,
          { ghostPlace, lastShrinkFrame, ghostPlace, "presentGhost Timer" } },
        { "pointer still where it began", S::GhostTransition, pointerInside, entered, S::GhostTransition, 16, {} },
        { "pointer moved in", S::GhostTransition, pointerMovedInside, entered, S::VisibleTransition, 16,
          { borderFrame } },
        { "pointer moved in, claim refused", S::GhostTransition,
          both (pointerMovedInside, blockedByAnotherFullSizeWindow), entered, S::GhostTransition, 16, {} },
        { "requestGhost", S::GhostTransition, nothing, requestGhost, S::GhostTransition, 16, {} },

        // Settling (the natural place is taken: the ghost slides 262 pixels right)
        { "slide over", S::Settling, nothing, after (220), S::Ghost, 33,
          { settledPlace, borderFrame, settledPlace, "presentGhost Timer" } },
        { "pointer moved in", S::Settling, pointerMovedInside, entered, S::VisibleTransition, 16, { borderFrame } },
        { "pointer moved in with Shift", S::Settling, both (pointerMovedInside, shiftHeld), entered, S::Settling,
          16, {} },
        { "pointer moved in, claim refused", S::Settling, both (pointerMovedInside, blockedByAnotherFullSizeWindow),
          entered, S::Settling, 16, {} },
        { "requestGhost", S::Settling, nothing, requestGhost, S::Settling, 16, {} },

        // Ghost
        { "overlap check moves it", S::Ghost, otherWindowOnTheNaturalGhost, tick, S::Settling, 16, { borderFrame } },
        { "pointer moved inside", S::Ghost, pointerMovedInside, tick, S::HoverPending, 16, {} },
        { "another full-size window", S::Ghost, both (pointerMovedInside, blockedByAnotherFullSizeWindow), tick,
          S::Ghost, 33, {} },
        { "entered elsewhere", S::Ghost, pointerMovedInside, entered, S::HoverPending, 16, {} },
        { "Shift (tick)", S::Ghost, both (pointerMovedInside, shiftHeld), tick, S::Ghost, 33, {} },
        { "Shift (entered)", S::Ghost, both (pointerMovedInside, shiftHeld), entered, S::Ghost, 33, {} },
        { "requestGhost", S::Ghost, nothing, requestGhost, S::Ghost, 33, {} },

        // HoverPending
        { "delay running", S::HoverPending, nothing, after (60), S::HoverPending, 16, {} },
        { "delay over", S::HoverPending, nothing, after (130), S::VisibleTransition, 16, { borderFrame } },
        { "claim refused", S::HoverPending, blockedByAnotherFullSizeWindow, after (130), S::Ghost, 33, {} },
        { "pointer outside (tick)", S::HoverPending, pointerOutside, tick, S::Ghost, 33, {} },
        { "pointerLeft", S::HoverPending, nothing, left, S::Ghost, 33, {} },
        { "dragStarted", S::HoverPending, nothing, dragStarted, S::Ghost, 0, {} },
        { "Shift (tick)", S::HoverPending, shiftHeld, tick, S::Ghost, 33, {} },
        { "Shift (entered)", S::HoverPending, shiftHeld, entered, S::Ghost, 33, {} },
        { "requestGhost", S::HoverPending, nothing, requestGhost, S::Ghost, 33, {} },

        // VisibleTransition
        { "ends, pointer inside", S::VisibleTransition, pointerInside, after (130), S::Visible, 250, growBack },
        { "ends, pointer outside", S::VisibleTransition, pointerOutside, after (130), S::LeavePending, 16,
          growBack },
        { "pointerEntered", S::VisibleTransition, pointerInside, entered, S::VisibleTransition, 16, {} },

        // Shutdown, from every state
        { "shutdown", S::Visible, nothing, shutdown, S::ShutDown, 0, {} },
        { "shutdown", S::LeavePending, nothing, shutdown, S::ShutDown, 0, {} },
        { "shutdown", S::GhostTransition, nothing, shutdown, S::ShutDown, 0, {} },
        { "shutdown", S::Ghost, nothing, shutdown, S::ShutDown, 0, {} },
        { "shutdown", S::HoverPending, nothing, shutdown, S::ShutDown, 0, {} },
        { "shutdown", S::VisibleTransition, nothing, shutdown, S::ShutDown, 0, {} },
        { "shutdown", S::Settling, nothing, shutdown, S::ShutDown, 0, {} },
        { "requestGhost", S::ShutDown, nothing, requestGhost, S::ShutDown, 0, {} },
        { "pointerEntered", S::ShutDown, pointerMovedInside, entered, S::ShutDown, 0, {} },
    };
    // clang-format on

    class EngineStateTable : public EngineTest, public ::testing::WithParamInterface<Row>
    {
    };

    TEST_P (EngineStateTable, ReachesStatePeriodAndCalls)
    {
        const auto& row = GetParam();
        start();
        driveTo (row.from);
        row.prepare (*this);
        // `prepare` may call the engine too (setPinned, pointerEntered); whatever that recorded
        // must not count as the event's work.
        host.clear();

        row.event (*this);

        // Compares names instead of enum values, so that a failure prints readable states.
        EXPECT_STREQ (engineStateName (engine->getState()), engineStateName (row.to));
        EXPECT_EQ (period(), row.period);
        EXPECT_EQ (host.actions(), row.calls);
    }

    // GoogleTest wants parameter names that are unique and made of letters, digits and
    // underscores. The index keeps rows with equal names apart, and the filter turns "pointer back
    // (tick)" into "pointerbacktick".
    std::string rowName (const ::testing::TestParamInfo<Row>& info)
    {
        auto name = juce::String (engineStateName (info.param.from)) + "_" + juce::String (info.index) + "_" +
                    juce::String (info.param.name);
        return name.retainCharacters ("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_").toStdString();
    }

    // Each row becomes a test of its own. Inserting a row shifts the index in the names of those
    // after it.
    INSTANTIATE_TEST_SUITE_P (Transitions, EngineStateTable, ::testing::ValuesIn (rows), rowName);
} // namespace
} // namespace ORVELA::test
