// Ghosts and full-size windows near the edges of the displays, on a second display, and after a
// display is gone.

#include "EngineTestSupport.h"

namespace ORVELA::test
{
namespace
{
    using Rect = juce::Rectangle<int>;

    // The left display has a menu bar of 25 pixels; the right one stands at its side.
    const DisplayArea left{{0, 0, 1920, 1080}, {0, 25, 1920, 1055}, 1.0};
    const DisplayArea right{{1920, 0, 1280, 1024}, {1920, 24, 1280, 960}, 1.0};

    class EngineDisplaysTest : public EngineTest
    {
    protected:
        EngineDisplaysTest() { displays = {left, right}; }

        /** Starts without animation, so each move is one jump, with the window at visible. */
        void startAt (Rect visible)
        {
            Settings settings;
            settings.animationEnabled = false;
            start (settings);
            host.userMovesWindowTo (visible);
        }

        /** The pointer moves onto the ghost and rests there for the hover delay. */
        void hoverBack()
        {
            host.pointer = host.bounds.getCentre();
            host.inside = true;
            engine->pointerEntered (host.pointer);
            ASSERT_EQ (engine->getState(), EngineState::HoverPending);
            tickAfter (130);
            ASSERT_EQ (engine->getState(), EngineState::Visible);
        }

        void dragGhostTo (Rect r)
        {
            engine->dragStarted();
            host.userMovesWindowTo (r);
            engine->dragEnded();
            ASSERT_EQ (engine->getState(), EngineState::Ghost);
            tickAfter (Engine::quietPeriodMs); // after a drag only heartbeats run for a while
        }
    };

    TEST_F (EngineDisplaysTest, AGhostStaysWithinTheUserAreaOfItsDisplay)
    {
        struct Case
        {
            const char* where;
            Rect visible, ghost;
        };

        const Case cases[] = {
            {"left display, bottom right corner", {1600, 700, 500, 520}, {1670, 820, 250, 260}},
            {"left display, under the menu bar", {300, -250, 500, 520}, {425, 25, 250, 260}},
            {"left display, past the left edge", {-300, 300, 500, 520}, {0, 430, 250, 260}},
            {"right display, top", {2600, -200, 500, 520}, {2725, 24, 250, 260}},
            {"right display, bottom right corner", {2900, 700, 500, 520}, {2950, 724, 250, 260}},
            {"right display, mostly, against the left one", {1700, 300, 500, 520}, {1920, 430, 250, 260}},
        };

        for (const auto& c : cases)
        {
            startAt (c.visible);
            engine->requestGhost();
            ASSERT_EQ (engine->getState(), EngineState::Ghost) << c.where;
            EXPECT_EQ (host.bounds, c.ghost) << c.where;
            EXPECT_EQ (engine->getGhostBounds(), c.ghost) << c.where;
            engine->shutdown();
        }
    }

    TEST_F (EngineDisplaysTest, AGhostDraggedToTheTopEdgeGrowsBackWithItsHeaderOnScreen)
    {
        startAt ({700, 300, 500, 520});
        engine->requestGhost();
        dragGhostTo ({800, 25, 250, 260});

        hoverBack();
        EXPECT_EQ (host.bounds, Rect (675, 25, 500, 520)) << "centred on the ghost, then moved below the menu bar";
        EXPECT_EQ (savedState().visible.bounds, Rect (675, 25, 500, 520));
    }

    TEST_F (EngineDisplaysTest, AGhostWhoseDisplayIsGoneGrowsBackOntoTheRemainingDisplay)
    {
        startAt ({2300, 300, 500, 520});
        engine->requestGhost();
        ASSERT_EQ (host.bounds, Rect (2425, 430, 250, 260));

        displays = {left};
        hoverBack();
        EXPECT_EQ (host.bounds, Rect (1920 - 32, 300, 500, 520)) << "at least 32 pixels of it on the display";
        EXPECT_TRUE (host.bounds.intersects (left.userArea));
    }
} // namespace
} // namespace ORVELA::test
