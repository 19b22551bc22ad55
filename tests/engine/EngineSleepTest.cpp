// A ghost whose pointer rests away from it sleeps until the pointer moves: its tick slows to the
// overlap check's period and stops asking where the pointer is.

#include "EngineTestSupport.h"

#include <algorithm>
#include <cstddef>

namespace ORVELA::test
{
namespace
{
    class EngineSleepTest : public EngineTest
    {
    public:
        EngineSleepTest() { host.canWatchPointerMotion = true; }

        std::ptrdiff_t pointerQueries() const
        {
            return std::count_if (host.calls.begin(), host.calls.end(),
                                  [] (const juce::String& call)
                                  { return call == "pointerScreenPosition" || call == "pointerIsInsideWindow"; });
        }
    };

    TEST_F (EngineSleepTest, AGhostWithAStillPointerAwayGoesQuietAndWakesWithinOneTickOfAMove)
    {
        start();
        driveToGhost();
        tickAfter (33);
        tickAfter (33);

        ASSERT_TRUE (engine->isSleeping()) << "the pointer rested away from the ghost for one tick";
        EXPECT_EQ (period(), Engine::sleepingGhostPeriodMs);
        EXPECT_TRUE (host.watchingPointerMotion);

        // The overlap checks and polls go on without a gap: the first sleeping tick comes at once
        // (its slow period may begin only a whole period later).
        EXPECT_LE (engine->getTimerInterval(), Engine::animationPeriodMs);
        tickAfter (engine->getTimerInterval());
        EXPECT_EQ (engine->getTimerInterval(), Engine::sleepingGhostPeriodMs);

        host.calls.clear();
        tickAfter (250);
        tickAfter (250);
        EXPECT_EQ (pointerQueries(), 0) << "a sleeping tick does not ask where the pointer is";
        EXPECT_EQ (engine->getState(), EngineState::Ghost);

        host.pointer = naturalGhost.getCentre();
        host.inside = true;
        engine->pointerMoved();

        EXPECT_FALSE (engine->isSleeping());
        EXPECT_FALSE (host.watchingPointerMotion);
        EXPECT_EQ (period(), Engine::ghostPeriodMs);
        tickAfter (Engine::ghostPeriodMs);
        EXPECT_EQ (engine->getState(), EngineState::HoverPending) << "the first tick after the move sees it";
    }

    TEST_F (EngineSleepTest, APointerPlacedByAnotherProgramWakesTheGhostAtItsNextSleepingTick)
    {
        start();
        driveToGhost();
        tickAfter (33);
        tickAfter (33);
        tickAfter (engine->getTimerInterval());
        ASSERT_TRUE (engine->isSleeping());

        // Placed on the ghost with no motion to report (SetCursorPos, a remote-desktop tool).
        host.pointer = naturalGhost.getCentre();
        host.inside = true;
        host.unreportedPointerMove = true;
        tickAfter (Engine::sleepingGhostPeriodMs);

        EXPECT_FALSE (engine->isSleeping());
        EXPECT_EQ (period(), Engine::ghostPeriodMs);
        tickAfter (Engine::ghostPeriodMs);
        EXPECT_EQ (engine->getState(), EngineState::HoverPending);
    }

    TEST_F (EngineSleepTest, AGhostStaysAwakeWhileThePointerMovesOrRestsOnIt)
    {
        start();
        driveToGhost();

        for (int step = 0; step < 5; ++step)
        {
            host.pointer += juce::Point<int>{3, 0};
            tickAfter (33);
        }

        EXPECT_FALSE (engine->isSleeping()) << "a moving pointer";
        EXPECT_EQ (period(), Engine::ghostPeriodMs);

        // Another window at full size refuses the hover: the pointer rests on the ghost.
        occupyWithOtherWindow ({1200, 100, 500, 520}, false);
        host.pointer = naturalGhost.getCentre();
        host.inside = true;

        for (int step = 0; step < 3; ++step)
            tickAfter (33);

        EXPECT_EQ (engine->getState(), EngineState::Ghost);
        EXPECT_FALSE (engine->isSleeping()) << "a pointer resting on the ghost";
        EXPECT_EQ (period(), Engine::ghostPeriodMs);
    }

    TEST_F (EngineSleepTest, AnEventThatEndsTheGhostEndsTheSleep)
    {
        start();
        driveToGhost();
        tickAfter (33);
        tickAfter (33);
        ASSERT_TRUE (engine->isSleeping());

        engine->dragStarted();

        EXPECT_FALSE (engine->isSleeping());
        EXPECT_FALSE (host.watchingPointerMotion);
    }
} // namespace
} // namespace ORVELA::test
