// Whole journeys between the full-size window and its ghost: the worked examples, animation
// off, collisions, drags, the leave delay, resting pointers and Shift.

#include "EngineTestSupport.h"

namespace ORVELA::test
{
namespace
{
    using Rect = juce::Rectangle<int>;

    Settings withoutAnimation()
    {
        Settings settings;
        settings.animationEnabled = false;
        return settings;
    }

    // Owner and kind must match in the same entry, since the same owner can be listed as full-size
    // or as a ghost.
    bool containsOwner (const std::vector<OccupancyEntry>& entries, const juce::String& owner, OccupancyKind kind)
    {
        return std::any_of (entries.begin(), entries.end(),
                            [&] (const OccupancyEntry& e) { return e.owner == owner && e.kind == kind; });
    }

    //==============================================================================
    TEST_F (EngineTest, StartUpPlacesTheWindowClaimsItsPlaceAndSaves)
    {
        start();

        EXPECT_EQ (host.bounds, defaultBounds);
        EXPECT_EQ (engine->getState(), EngineState::Visible);
        EXPECT_EQ (period(), 250);
        // Until the pointer has entered once, the window must not begin to leave, even though the
        // pointer is outside from the start.
        EXPECT_FALSE (engine->hasPointerEntered());

        const auto saved = savedState();
        EXPECT_EQ (saved.visible.bounds, defaultBounds);
        EXPECT_EQ (saved.ghost.bounds, naturalGhost);

        // A full-size window is listed in both files, and its entry has the kind visible in the
        // ghost file too.
        const auto& registry = engine->getRegistry();
        EXPECT_TRUE (containsOwner (registry.readEntries (registry.getVisibleFile()), registry.getOwnerId(),
                                    OccupancyKind::visible));
        EXPECT_TRUE (containsOwner (registry.readEntries (registry.getGhostFile()), registry.getOwnerId(),
                                    OccupancyKind::visible));
    }

    TEST_F (EngineTest, GhostShrinksOnItsNaturalPlaceAndClaimsIt)
    {
        start();
        driveToGhostTransition();
        // Ticks of 16 ms pass the shrink's 260 ms at the 17th, 272 ms in.
        tickThrough (1000);

        EXPECT_EQ (engine->getState(), EngineState::Ghost);
        EXPECT_EQ (engine->getNaturalGhostBounds(), naturalGhost);
        EXPECT_EQ (engine->getGhostBounds(), naturalGhost);
        EXPECT_EQ (host.bounds, naturalGhost);
        EXPECT_EQ (engine->getVisibleBounds(), defaultBounds);
        EXPECT_EQ (savedState().ghost.bounds, naturalGhost);

        const auto& registry = engine->getRegistry();
        const auto ghostEntries = registry.readEntries (registry.getGhostFile());
        // The ghost entry has replaced the visible one that the window held in this file since
        // start-up. Asserted, because the next lines index into the list.
        ASSERT_EQ (ghostEntries.size(), 1u);
        EXPECT_EQ (ghostEntries[0].bounds, naturalGhost);
        EXPECT_EQ (ghostEntries[0].kind, OccupancyKind::ghost);
        EXPECT_TRUE (registry.readEntries (registry.getVisibleFile()).empty());
    }

    // The frames in between vanish, but the closing steps still run: the ghost's rectangle is set
    // once by the jump and again by the step that ends it, just as at the end of an animated
    // shrink.
    TEST_F (EngineTest, WithoutAnimationEveryMoveIsOneJump)
    {
        start (withoutAnimation());

        engine->requestGhost();
        EXPECT_EQ (engine->getState(), EngineState::Ghost);
        EXPECT_EQ (period(), 33);
        EXPECT_EQ (host.actions(),
                   (std::vector<juce::String>{"captureWindowSnapshot", "setWindowResizable false",
                                              "setWindowBounds 225 230 250 260", "setWindowBounds 225 230 250 260",
                                              "presentGhost Timer"}));

        host.clear();
        host.pointer = naturalGhost.getCentre();
        host.inside = true;
        engine->pointerEntered (host.pointer);
        // The hover delay is not an animation and still takes its 130 ms; this one tick then
        // claims the place, grows the window and finishes.
        tickAfter (130);
        EXPECT_EQ (engine->getState(), EngineState::Visible);
        EXPECT_EQ (host.actions(),
                   (std::vector<juce::String>{"presentTransition null 0.00 1.00 Timer",
                                              "setWindowBounds 100 100 500 520", "setWindowBounds 100 100 500 520",
                                              "setWindowResizable true", "presentApplication"}));

        // Overlap resolution moves the ghost without a slide.
        host.inside = false;
        engine->requestGhost();
        // Taken only once the ghost is in place, so it is the overlap check of the next tick that
        // finds the collision, not the choice of a place at the start of the shrink.
        occupyWithOtherWindow (naturalGhost);
        host.clear();
        tickAfter (33);
        EXPECT_EQ (engine->getState(), EngineState::Ghost);
        EXPECT_EQ (host.actions(),
                   (std::vector<juce::String>{"setWindowBounds 487 230 250 260", "presentGhost Timer"}));
    }

    // Follows one collision from the choice of a new place to the window that grows back there.
    // The other window is pinned, so it is in the ghost's way but does not refuse the hover at the
    // end.
    TEST_F (EngineTest, CollisionSettlesTheGhostAndTheWindowGrowsBackAroundIt)
    {
        start();
        occupyWithOtherWindow (naturalGhost);
        driveToGhostTransition();

        // The place was assigned when the shrink began; the shrink still ends on the old centre.
        EXPECT_EQ (engine->getGhostBounds(), Rect (487, 230, 250, 260));
        // Centred on the new ghost: 487 + 125 - 250 = 362 across and 230 + 130 - 260 = 100 down.
        EXPECT_EQ (engine->getVisibleBounds(), Rect (362, 100, 500, 520));
        EXPECT_EQ (savedState().visible.bounds, defaultBounds) << "saved once the ghost is complete";

        tickAfter (260);
        EXPECT_EQ (host.bounds, naturalGhost);
        EXPECT_EQ (engine->getState(), EngineState::Settling);

        tickAfter (110);
        // 110 of the slide's 220 ms have passed, so half of the 262 pixels are done: 225 + 131 =
        // 356.
        EXPECT_EQ (host.bounds, Rect (356, 230, 250, 260)) << "half way, smoothstep 0.5";

        tickAfter (110);
        EXPECT_EQ (engine->getState(), EngineState::Ghost);
        EXPECT_EQ (host.bounds, Rect (487, 230, 250, 260));
        EXPECT_EQ (savedState().visible.bounds, Rect (362, 100, 500, 520));
        EXPECT_EQ (savedState().ghost.bounds, Rect (487, 230, 250, 260));

        host.pointer = host.bounds.getCentre();
        host.inside = true;
        // This tick sees the pointer and starts the hover delay, the next ends the delay and
        // starts the growth, and tickThrough runs the growth to its end.
        tickAfter (33);
        tickAfter (130);
        tickThrough (500);
        EXPECT_EQ (engine->getState(), EngineState::Visible);
        EXPECT_EQ (host.bounds, Rect (362, 100, 500, 520));
    }

    TEST_F (EngineTest, OverlapIsCheckedEvery250Milliseconds)
    {
        start();
        driveToGhost();
        tickAfter (33); // first check right after the ghost appeared: free
        // Placed just after a check, so the next one is a full 250 ms away: nothing happens at
        // 200, and the slide starts at 200 + 50.
        occupyWithOtherWindow (naturalGhost);

        tickAfter (200);
        EXPECT_EQ (engine->getState(), EngineState::Ghost);

        tickAfter (50);
        EXPECT_EQ (engine->getState(), EngineState::Settling);
        EXPECT_EQ (engine->getGhostBounds(), Rect (487, 230, 250, 260));
        EXPECT_EQ (engine->getVisibleBounds(), Rect (362, 100, 500, 520)) << "the window follows its ghost";
    }

    //==============================================================================
    TEST_F (EngineTest, LeaveCancelledWithin200Milliseconds)
    {
        start();
        driveToLeavePending();

        tickAfter (100);
        EXPECT_EQ (engine->getState(), EngineState::LeavePending);

        host.inside = true;
        // 190 ms in all, 10 short of the delay. No pointerEntered is sent, so the tick itself has
        // to notice that the pointer is back.
        tickAfter (90);
        EXPECT_EQ (engine->getState(), EngineState::Visible);
        EXPECT_EQ (period(), 250);

        // Two more seconds with the pointer inside show that the cancelled delay does not run on.
        for (int i = 0; i < 8; ++i)
            tickAfter (250);

        EXPECT_EQ (engine->getState(), EngineState::Visible);
    }

    TEST_F (EngineTest, GhostBornUnderARestingPointerWaitsForAMove)
    {
        start();
        // The window and its natural ghost share the centre (350, 360), so the pointer ends up on
        // the ghost without moving.
        host.pointer = defaultBounds.getCentre();
        driveToGhostTransition();

        host.inside = true; // the ghost shrinks to under the resting pointer
        // An entry at the position where the shrink began is not a move, so it neither turns the
        // shrink back nor starts a hover later.
        engine->pointerEntered (host.pointer);
        tickThrough (1000);
        ASSERT_EQ (engine->getState(), EngineState::Ghost);

        // 660 ms, about five times the hover delay: time alone does not start a hover under a
        // resting pointer.
        for (int i = 0; i < 20; ++i)
            tickAfter (33);

        engine->pointerEntered (host.pointer);
        EXPECT_EQ (engine->getState(), EngineState::Ghost);

        host.pointer += juce::Point<int> (2, 0);
        tickAfter (33);
        EXPECT_EQ (engine->getState(), EngineState::HoverPending);
    }

    // The ghost remembers a pointer position and starts a hover only when the pointer is somewhere
    // else. Shift sends a pending hover back to Ghost, and while it is held the remembered
    // position follows the pointer. The move made under Shift therefore does not count after the
    // key is released, but the single pixel at the end does.
    TEST_F (EngineTest, ShiftReArmsTheGhost)
    {
        start();
        driveToHoverPending();

        shift = true;
        tickAfter (16);
        EXPECT_EQ (engine->getState(), EngineState::Ghost);
        EXPECT_EQ (period(), 33);

        host.pointer += juce::Point<int> (5, 5); // moved with Shift held: still ignored
        engine->pointerEntered (host.pointer);
        tickAfter (33);
        EXPECT_EQ (engine->getState(), EngineState::Ghost);

        shift = false;
        tickAfter (33);
        engine->pointerEntered (host.pointer);
        EXPECT_EQ (engine->getState(), EngineState::Ghost) << "the pointer has not moved since the re-arming";

        host.pointer += juce::Point<int> (1, 0);
        engine->pointerEntered (host.pointer);
        EXPECT_EQ (engine->getState(), EngineState::HoverPending);
    }

    TEST_F (EngineTest, HoverIsRefusedWhileAnotherUnpinnedWindowIsFullSize)
    {
        start();
        driveToGhost();
        // Stands clear of the window and its ghost, so only its unpinned claim can matter here.
        occupyWithOtherWindow ({1400, 500, 300, 300}, false);

        host.pointer = naturalGhost.getCentre();
        host.inside = true;
        tickAfter (33);
        EXPECT_EQ (engine->getState(), EngineState::Ghost) << "the timer path asks first";

        // One pixel away from the last position seen, so the entry counts as a move.
        engine->pointerEntered (host.pointer + juce::Point<int> (1, 1));
        EXPECT_EQ (engine->getState(), EngineState::HoverPending) << "the entry path does not ask";
        tickAfter (130);
        EXPECT_EQ (engine->getState(), EngineState::Ghost) << "but the claim is refused";

        // Destroying the registry withdraws its claim, so the hover that the next move starts can
        // run through to the growth.
        otherWindow.reset(); // the other window quits
        host.pointer += juce::Point<int> (3, 0);
        tickAfter (250);
        tickAfter (130);
        EXPECT_EQ (engine->getState(), EngineState::VisibleTransition);
    }

    // Two unpinned full-size windows must never stand together: a window still shrinking or
    // sliding that the pointer enters stays on its way to the ghost when its claim is refused.
    class HoverRefusedOnTheWayToTheGhost : public EngineTest, public ::testing::WithParamInterface<EngineState>
    {
    };

    TEST_P (HoverRefusedOnTheWayToTheGhost, LeavesTheWindowAGhost)
    {
        start();
        driveTo (GetParam());
        // Comes after driveTo, whose Settling path uses otherWindow for the collision. The call
        // replaces that pinned claim with an unpinned one elsewhere, which is what refuses the
        // hover.
        occupyWithOtherWindow ({1400, 500, 300, 300}, false);
        host.pointer = {300, 300};
        host.inside = true;

        engine->pointerEntered (host.pointer);
        EXPECT_EQ (engine->getState(), GetParam());
        tickThrough (1000);

        EXPECT_EQ (engine->getState(), EngineState::Ghost);
        // Only the size is compared, because a shrink and a slide end on different places.
        EXPECT_EQ (host.bounds.getWidth(), naturalGhost.getWidth());
        EXPECT_EQ (host.bounds.getHeight(), naturalGhost.getHeight());
        const auto& registry = engine->getRegistry();
        // A refused claim must leave no visible entry behind, or this window would count as
        // full-size for the others.
        EXPECT_FALSE (containsOwner (registry.readEntries (registry.getVisibleFile()), registry.getOwnerId(),
                                     OccupancyKind::visible));
    }

    std::string stateName (const ::testing::TestParamInfo<EngineState>& info) { return engineStateName (info.param); }

    INSTANTIATE_TEST_SUITE_P (ShrinkingOrSettling, HoverRefusedOnTheWayToTheGhost,
                              ::testing::Values (EngineState::GhostTransition, EngineState::Settling), stateName);

    //==============================================================================
    TEST_F (EngineTest, DragIsSavedAtItsEndAndFollowedByAQuietPeriod)
    {
        start();
        host.inside = true;
        // Needed for the last check: without an entry the window would stay Visible whatever the
        // drag did.
        engine->pointerEntered (host.pointer);

        engine->dragStarted();
        EXPECT_EQ (period(), 0);
        // The engine follows the move in memory at once, while the file keeps the old place until
        // dragEnded.
        host.userMovesWindowTo ({300, 200, 500, 520});
        EXPECT_EQ (engine->getVisibleBounds(), Rect (300, 200, 500, 520));
        EXPECT_EQ (savedState().visible.bounds, defaultBounds);

        // Already outside when the drag ends, so only the quiet period holds the leave back: still
        // Visible after 340 ms, LeavePending at 350.
        host.inside = false;
        engine->dragEnded();
        EXPECT_EQ (period(), 250);
        EXPECT_EQ (savedState().visible.bounds, Rect (300, 200, 500, 520));
        EXPECT_EQ (savedState().ghost.bounds, Rect (425, 330, 250, 260));
        const auto& registry = engine->getRegistry();
        EXPECT_EQ (registry.readEntries (registry.getVisibleFile()).at (0).bounds, Rect (300, 200, 500, 520));

        tickAfter (340);
        EXPECT_EQ (engine->getState(), EngineState::Visible) << "quiet period: only heartbeats";
        tickAfter (10);
        EXPECT_EQ (engine->getState(), EngineState::LeavePending);
    }

    TEST_F (EngineTest, MoveOutsideADragIsSavedAfterTheDebounce)
    {
        start();
        // There is no dragEnded to save at, so the move is marked dirty and written later by a
        // tick: not yet after 100 ms, but by 180.
        host.userMovesWindowTo ({300, 200, 500, 520});
        EXPECT_TRUE (engine->isPlacementDirty());

        tickAfter (100);
        EXPECT_EQ (savedState().visible.bounds, defaultBounds);
        tickAfter (80);
        EXPECT_FALSE (engine->isPlacementDirty());
        EXPECT_EQ (savedState().visible.bounds, Rect (300, 200, 500, 520));
    }

    TEST_F (EngineTest, DragFreezesAShrinkUntilAfterTheQuietPeriod)
    {
        start();
        driveToGhostTransition();
        tickAfter (64);
        const auto frozen = host.bounds;

        engine->dragStarted();
        EXPECT_EQ (period(), 0);
        // Moves the clock without a tick, because the timer is stopped during a drag.
        clock.advance (100);
        engine->dragEnded();
        EXPECT_EQ (period(), 250);

        // Inside the quiet period the window keeps the frame at which the drag caught it, although
        // the shrink is still under way.
        tickAfter (250);
        EXPECT_EQ (host.bounds, frozen);
        EXPECT_EQ (engine->getState(), EngineState::GhostTransition);

        // The shrink's time was not stopped by the drag: 64 + 100 + 250 + 250 = 664 ms have passed
        // since it began, beyond its 260, so a single tick takes it to the end.
        tickAfter (250);
        EXPECT_EQ (engine->getState(), EngineState::Ghost) << "jumps to its end";
        EXPECT_EQ (host.bounds, naturalGhost);
    }

    TEST_F (EngineTest, DragFreezesASlideUntilTheNextTick)
    {
        start();
        driveToSettling();
        tickAfter (50);

        engine->dragStarted();
        clock.advance (200);
        engine->dragEnded();
        // 50 + 200 + 20 = 270 ms is past the slide's 220. Unlike the shrink, the slide does not
        // wait for the quiet period to pass.
        tickAfter (20);

        EXPECT_EQ (engine->getState(), EngineState::Ghost);
        EXPECT_EQ (host.bounds, Rect (487, 230, 250, 260));
    }

    TEST_F (EngineTest, DraggedGhostTakesTheWindowAlong)
    {
        start();
        driveToGhost();

        engine->dragStarted();
        // Keeps the ghost's size and changes only its place. The full-size rectangle follows
        // around the new centre (1125, 730): 1125 - 250 = 875 and 730 - 260 = 470.
        host.userMovesWindowTo ({1000, 600, 250, 260});
        engine->dragEnded();

        EXPECT_EQ (engine->getState(), EngineState::Ghost);
        EXPECT_EQ (period(), 33);
        EXPECT_EQ (engine->getGhostBounds(), Rect (1000, 600, 250, 260));
        EXPECT_EQ (engine->getVisibleBounds(), Rect (875, 470, 500, 520));
        EXPECT_EQ (savedState().ghost.bounds, Rect (1000, 600, 250, 260));
        EXPECT_EQ (savedState().visible.bounds, Rect (875, 470, 500, 520));

        const auto& registry = engine->getRegistry();
        EXPECT_EQ (registry.readEntries (registry.getGhostFile()).at (0).bounds, Rect (1000, 600, 250, 260));

        tickAfter (33);
        EXPECT_EQ (engine->getState(), EngineState::Ghost) << "a resting pointer after the drag does nothing";
    }

    TEST_F (EngineTest, AGhostMovedByTheWindowManagerWhileAHoverIsPendingKeepsItsNewPlace)
    {
        // A window manager that keeps the window where it stood answers the ghost's last frame
        // late, while the pointer already rests on the ghost: the answer is the ghost's place.
        start();
        driveToGhost();
        host.pointer = host.bounds.getCentre();
        host.inside = true;
        engine->pointerEntered (host.pointer);
        ASSERT_EQ (engine->getState(), EngineState::HoverPending);

        // No drag surrounds this move and the state is HoverPending, yet the engine has to take
        // the rectangle as the ghost's place. Otherwise it would fall back to the old one when the
        // hover ends.
        host.userMovesWindowTo ({32, 32, 250, 260});
        host.inside = false;
        tickAfter (16);

        EXPECT_EQ (engine->getState(), EngineState::Ghost);
        EXPECT_EQ (engine->getGhostBounds(), Rect (32, 32, 250, 260));
        // 32 + 125 - 250 = -93 and 32 + 130 - 260 = -98: the rectangle keeps the ghost's centre
        // even where that puts it partly off the display.
        EXPECT_EQ (engine->getVisibleBounds(), Rect (-93, -98, 500, 520));
        // Long enough for the debounced save, since no drag end triggers one.
        tickAfter (1000);
        EXPECT_EQ (savedState().ghost.bounds, Rect (32, 32, 250, 260));
    }

    TEST_F (EngineTest, AGhostDroppedOnAnotherGhostGivesWay)
    {
        start();
        driveToGhost();
        const Rect otherGhost{1000, 600, 250, 260};
        RegistryEnvironment otherEnvironment;
        otherEnvironment.clock = &clock;
        const auto paths = StatePaths::forCurrentUser();
        GhostRegistry other ("local.orvela.other-window", paths.ghostOccupancyFile(), paths.visibleOccupancyFile(),
                             otherEnvironment);
        // Enters a ghost, not a full-size claim, so the collision here is between two ghosts.
        other.heartbeat (otherGhost, OccupancyKind::ghost);
        ASSERT_EQ (ownersIn (paths.ghostOccupancyFile()).size(), 2);

        engine->dragStarted();
        // Only 10 and 20 pixels from the other ghost's corner, so the two overlap when the drag
        // ends.
        host.userMovesWindowTo ({1010, 620, 250, 260});
        engine->dragEnded();

        EXPECT_EQ (engine->getState(), EngineState::Settling) << "it slides out of the other ghost's way";
        tickThrough (1000);
        EXPECT_EQ (engine->getState(), EngineState::Ghost);
        // Asks for a free place, not a particular one. What matters next is that the window, the
        // engine's memory and the saved file agree on it.
        EXPECT_FALSE (host.bounds.intersects (otherGhost)) << describe (host.bounds);
        EXPECT_EQ (engine->getGhostBounds(), host.bounds);
        EXPECT_EQ (savedState().ghost.bounds, host.bounds);

        const auto& registry = engine->getRegistry();
        // Entries of other owners pass; one of this engine's own left at the place of the drop
        // would fail.
        for (const auto& entry : registry.readEntries (registry.getGhostFile()))
            EXPECT_TRUE (entry.owner != registry.getOwnerId() || entry.bounds == host.bounds)
                << describe (entry.bounds);
    }

    //==============================================================================
    // A ghost request while the window is already a ghost or on its way to or from one.

    TEST_F (EngineTest, GhostRequestWhileGrowingTurnsBackAndKeepsTheFullSizeRectangle)
    {
        start();
        driveToVisibleTransition();
        // 64 of the growth's 130 ms, so the window stands between the two sizes. The request must
        // not take this frame for the full-size rectangle.
        tickAfter (64);
        const auto frame = host.bounds;
        ASSERT_NE (frame, defaultBounds);

        host.clear();
        engine->requestGhost();

        EXPECT_EQ (engine->getState(), EngineState::GhostTransition);
        EXPECT_EQ (engine->getVisibleBounds(), defaultBounds);
        EXPECT_EQ (engine->getPersistentState().visible.bounds, defaultBounds);
        EXPECT_EQ (host.actions().at (1), "presentTransition null 1.00 1.00 Timer") << "no face to capture";

        // The second call covers a slide after the shrink. Without one it just ticks on, and the
        // ghost stays as it is because the pointer is outside.
        tickThrough (1000);
        tickThrough (1000);
        EXPECT_EQ (engine->getState(), EngineState::Ghost);
        EXPECT_EQ (host.bounds, naturalGhost);
        EXPECT_EQ (savedState().visible.bounds, defaultBounds);
    }

    TEST_F (EngineTest, GhostRequestDuringTheHoverDelayAbandonsIt)
    {
        start();
        driveToHoverPending();

        engine->requestGhost();
        EXPECT_EQ (engine->getState(), EngineState::Ghost);

        // Long enough to end the abandoned delay, had it gone on. The pointer is still on the
        // ghost, so only the lack of a move keeps a new hover from starting.
        tickAfter (130);
        EXPECT_EQ (engine->getState(), EngineState::Ghost) << "the pointer has to move again";
    }
} // namespace
} // namespace ORVELA::test
