/*
 * Pins the ghost window's rectangle arithmetic to exact integers, from rounding and easing up to
 * whole frames. Several tests follow one 500 x 520 window, so results feed later inputs: the
 * shrink start and the natural ghost become the two ends of the shrink, and 0.1875, the eased
 * value at half time, drives its middle frame.
 */
#include "engine/GhostGeometry.h"

#include <gtest/gtest.h>

namespace ORVELA
{
namespace
{
    using namespace GhostGeometry;
    using Rect = juce::Rectangle<int>;

    TEST (GhostGeometry, RoundsHalvesToEven)
    {
        const std::pair<double, int> cases[] = {{0.5, 0},    {1.5, 2},    {2.5, 2},
                                                {2.4999, 2}, {2.5001, 3}, {-0.5, 0},
                                                {-1.5, -2},  {-2.6, -3},  {1e12, std::numeric_limits<int>::max()}};

        for (const auto& [value, expected] : cases)
            EXPECT_EQ (roundHalfToEven (value), expected) << value;
    }

    TEST (GhostGeometry, NaturalGhostScalesAboutTheCentreAndKeepsTheMinimumSize)
    {
        struct Case
        {
            Rect visible;
            double scale;
            int minimumWidth, minimumHeight;
            Rect expected;
        };

        // The scale rises until both minimums are met, so proportions hold: 100 x 80 needs 64/100
        // = 0.64 and 48/80 = 0.6, and the larger wins. The height 51.2 rounds to 51, and the top
        // is 40 - 25 = 15. A zero or negative side gives an empty rectangle despite the minimum.
        const Case cases[] = {
            {{100, 100, 500, 520}, 0.5, 64, 48, {225, 230, 250, 260}},
            {{0, 0, 100, 80}, 0.1, 64, 48, {18, 15, 64, 51}},  // scale 0.64 from the minimum width
            {{0, 0, 30, 20}, 0.5, 64, 48, {-21, -14, 72, 48}}, // larger than the window itself
            {{0, 0, 1, 1}, 0.1, 0, 0, {0, 0, 1, 1}},           // minimum raised to 1
            {{10, 10, 0, 80}, 0.5, 64, 48, {}},
            {{10, 10, 80, -1}, 0.5, 64, 48, {}},
            {{-101, -101, 201, 201}, 0.5, 64, 48, {-51, -51, 100, 100}}, // 100.5 rounds to 100
        };

        for (const auto& c : cases)
            EXPECT_EQ (naturalGhost (c.visible, c.scale, c.minimumWidth, c.minimumHeight), c.expected)
                << c.visible.toString();
    }

    TEST (GhostGeometry, ShrinkStartsAt96PercentAboutTheCentre)
    {
        EXPECT_EQ (shrinkStart ({100, 100, 500, 520}), Rect (110, 111, 480, 499));
    }

    TEST (GhostGeometry, EasingsRunFromZeroToOne)
    {
        EXPECT_DOUBLE_EQ (shrinkEase (0.0), 0.0);
        EXPECT_DOUBLE_EQ (shrinkEase (0.5), 0.1875); // 5/16 - 4/32
        EXPECT_DOUBLE_EQ (shrinkEase (1.0), 1.0);
        EXPECT_DOUBLE_EQ (smoothstep (0.0), 0.0);
        // 3t^2 - 2t^3 at a quarter: 0.1875 - 0.03125.
        EXPECT_DOUBLE_EQ (smoothstep (0.25), 0.15625);
        EXPECT_DOUBLE_EQ (smoothstep (1.0), 1.0);
    }

    TEST (GhostGeometry, ShrinkFrameKeepsTheStartCentre)
    {
        const Rect from{110, 111, 480, 499};
        const Rect to{225, 230, 250, 260};

        EXPECT_EQ (shrinkFrame (from, to, 0.0), from);
        // Width 480 - 230 * 0.1875 = 436.875 rounds to 437, and the left edge is 350 - 218 = 132.
        EXPECT_EQ (shrinkFrame (from, to, 0.1875), Rect (132, 133, 437, 454));
        EXPECT_EQ (shrinkFrame (from, to, 1.0), to);
    }

    TEST (GhostGeometry, SlideFrameInterpolatesEveryEdge)
    {
        const Rect from{0, 0, 100, 50};
        const Rect to{262, -10, 500, 520};

        EXPECT_EQ (slideFrame (from, to, 0.0), from);
        // The right edge runs from 100 to 762, so halfway it is 431, and 431 - 131 leaves the
        // width 300.
        EXPECT_EQ (slideFrame (from, to, 0.5), Rect (131, -5, 300, 285));
        EXPECT_EQ (slideFrame (from, to, 1.0), to);
    }
} // namespace
} // namespace ORVELA
