#include "occupancy/CollisionResolver.h"

#include <gtest/gtest.h>

#include <limits>
#include <ostream>

namespace juce
{
// Readable failures for rectangles.
inline void PrintTo (const Rectangle<int>& r, std::ostream* os) { *os << r.toString(); }
} // namespace juce

namespace ORVELA
{
namespace
{
    using Rect = juce::Rectangle<int>;

    struct ResolverCase
    {
        const char* name;
        Rect request;
        std::vector<Rect> occupied;
        Rect area;
        ResolvedPlacement expected;

        friend void PrintTo (const ResolverCase& c, std::ostream* os) { *os << c.name; }
    };

    class ResolverCases : public ::testing::TestWithParam<ResolverCase>
    {
    };

    const Rect bigArea{0, 0, 2000, 2000};
} // namespace

TEST (CollisionResolverTest, WorkedExampleMovesBelowTheOccupiedRectangle)
{
    const auto result =
        CollisionResolver::nearestAvailable ({100, 100, 200, 150}, {{150, 120, 200, 150}}, {0, 0, 1000, 800}, 12);

    EXPECT_EQ (result.bounds, Rect (100, 282, 200, 150));
    EXPECT_TRUE (result.moved);
    EXPECT_FALSE (result.crowded);
}

TEST (CollisionResolverTest, LeavesItsArgumentsAlone)
{
    const std::vector<Rect> occupied{{150, 120, 200, 150}, {0, 0, 0, 0}};
    const auto copy = occupied;
    CollisionResolver::nearestAvailable ({100, 100, 200, 150}, occupied, {0, 0, 1000, 800}, 12);
    EXPECT_EQ (occupied, copy);
}

TEST_P (ResolverCases, ChoosesTheExpectedPlace)
{
    const auto& c = GetParam();
    const auto result = CollisionResolver::nearestAvailable (c.request, c.occupied, c.area, 12);

    EXPECT_EQ (result.bounds, c.expected.bounds);
    EXPECT_EQ (result.moved, c.expected.moved);
    EXPECT_EQ (result.crowded, c.expected.crowded);
}

INSTANTIATE_TEST_SUITE_P (
    CollisionResolverTest, ResolverCases,
    ::testing::Values (
        ResolverCase{"free request stays", {100, 100, 50, 50}, {}, bigArea, {{100, 100, 50, 50}, false, false}},
        ResolverCase{
            "nothing occupied: only clamped", {-30, 1990, 50, 50}, {}, bigArea, {{0, 1950, 50, 50}, true, false}},
        ResolverCase{
            "larger than the area: cut to it", {10, 10, 3000, 100}, {}, bigArea, {{0, 10, 2000, 100}, true, false}},
        ResolverCase{"larger than the area in both directions",
                     {-5, -5, 3000, 2500},
                     {},
                     {100, 50, 800, 600},
                     {{100, 50, 800, 600}, true, false}},
        ResolverCase{"a gap of exactly 12 pixels is free",
                     {112, 0, 50, 50},
                     {{0, 0, 100, 100}},
                     bigArea,
                     {{112, 0, 50, 50}, false, false}},
        ResolverCase{"a gap of 11 pixels is not",
                     {111, 0, 50, 50},
                     {{0, 0, 100, 100}},
                     bigArea,
                     {{112, 0, 50, 50}, true, false}},
        ResolverCase{"degenerate occupied rectangles never block",
                     {100, 100, 50, 50},
                     {{100, 100, 0, 50}, {100, 100, 50, 0}, {90, 90, -20, 80}, {90, 90, 80, -1}},
                     bigArea,
                     {{100, 100, 50, 50}, false, false}},
        ResolverCase{"equal distances: left wins over right, above, below",
                     {500, 500, 100, 100},
                     {{500, 500, 100, 100}},
                     bigArea,
                     {{388, 500, 100, 100}, true, false}},
        ResolverCase{"left clamped against the edge collides: right wins over above and below",
                     {500, 500, 100, 100},
                     {{500, 500, 100, 100}},
                     {400, 0, 1600, 2000},
                     {{612, 500, 100, 100}, true, false}},
        ResolverCase{"a neighbour another rectangle blocks gives way to the next in order",
                     {500, 500, 100, 100},
                     {{500, 500, 100, 100}, {280, 500, 100, 100}},
                     bigArea,
                     {{612, 500, 100, 100}, true, false}},
        ResolverCase{"fully covered area: least overlap, crowded, not moved",
                     {10, 10, 50, 50},
                     {{0, 0, 100, 100}},
                     {0, 0, 100, 100},
                     {{10, 10, 50, 50}, false, true}},
        ResolverCase{"crowded: the nearest of the least-overlapping places",
                     {0, 0, 50, 50},
                     {{0, 0, 120, 100}, {130, 0, 70, 100}},
                     {0, 0, 200, 100},
                     {{80, 0, 50, 50}, true, true}},
        ResolverCase{"empty area: onto its edge",
                     {300, 300, 50, 50},
                     {{0, 0, 100, 100}},
                     {10, 20, 0, 0},
                     {{10, 20, 0, 0}, true, true}},
        ResolverCase{"extreme occupied rectangles do not overflow",
                     {100, 100, 50, 50},
                     {{std::numeric_limits<int>::max() - 5, 0, 5, 5},
                      {std::numeric_limits<int>::min(), std::numeric_limits<int>::min(),
                       std::numeric_limits<int>::max(), std::numeric_limits<int>::max()}},
                     bigArea,
                     {{100, 100, 50, 50}, false, false}}),
    [] (const auto& caseInfo) { return "case" + std::to_string (caseInfo.index); });

TEST (CollisionResolverTest, FindsTheOnlyFreeGridPlace)
{
    // Everything is taken except a hole at the bottom right, best reached through the grid.
    const Rect area{0, 0, 400, 300};
    const std::vector<Rect> occupied{{0, 0, 400, 200}, {0, 200, 250, 100}};
    const auto result = CollisionResolver::nearestAvailable ({100, 100, 60, 60}, occupied, area, 12);

    // Nearer than the free corner neighbours (262, 240) and (340, 212).
    EXPECT_EQ (result.bounds, Rect (272, 224, 60, 60));
    EXPECT_TRUE (result.moved);
    EXPECT_FALSE (result.crowded);
}

} // namespace ORVELA
