/*
 * Checks where a requested rectangle ends up among occupied ones, first with fixed layouts whose
 * answers can be worked out by hand, then with 400 generated layouts whose answers come from a
 * second, slower search written below. Both searches get the same request, occupied list, area and
 * gap of 12, and must agree on the place and on both flags. Since equally near places are decided
 * by the order in which candidates are tried, that order is part of what is tested: reordering
 * candidates in one search alone can make the comparison fail.
 */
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

    // One row of the table below. The rows use aggregate initialisation, so the field order here
    // has to match the order of the values in each row.
    struct ResolverCase
    {
        const char* name;
        Rect request;
        std::vector<Rect> occupied;
        Rect area;
        // Filled in the order bounds, moved, crowded.
        ResolvedPlacement expected;

        // GoogleTest finds this by argument-dependent lookup and prints the name for a failing
        // row. The generated test names carry just an index, so this is what ties a failure to its
        // description.
        friend void PrintTo (const ResolverCase& c, std::ostream* os) { *os << c.name; }
    };

    class ResolverCases : public ::testing::TestWithParam<ResolverCase>
    {
    };

    const Rect bigArea{0, 0, 2000, 2000};
} // namespace

TEST (CollisionResolverTest, WorkedExampleMovesBelowTheOccupiedRectangle)
{
    // Below gives y = 120 + 150 + 12 = 282, a shift of 182. Right gives x = 150 + 200 + 12 = 362,
    // a shift of 262. Left (-62) and above (-42) are clamped to 0 and collide there, so below is
    // the nearest free place.
    const auto result =
        CollisionResolver::nearestAvailable ({100, 100, 200, 150}, {{150, 120, 200, 150}}, {0, 0, 1000, 800}, 12);

    EXPECT_EQ (result.bounds, Rect (100, 282, 200, 150));
    EXPECT_TRUE (result.moved);
    EXPECT_FALSE (result.crowded);
}

TEST (CollisionResolverTest, LeavesItsArgumentsAlone)
{
    // The zero-sized second rectangle would show up in the comparison if degenerate entries were
    // filtered out of the caller's list in place.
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

// The suffix is the index because descriptions with spaces and colons are not valid test names.
// Some numbers: left of 500 is 500 - 100 - 12 = 388, and all four sides are then 112 away, so
// order decides. With the area starting at 400 that place is clamped to 400, ends at 500 and
// collides. In the crowded row the slot between 120 and 130 is 10 wide, so a place covering it
// overlaps 40 * 50 = 2000 instead of 2500; x = 80 is the nearest such place. The extreme row has a
// right edge at the largest int, where adding the gap would overflow.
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
    // With the gap, free places have x from 262 to 340 and y from 212 to 240. Squared distances
    // from (100, 100) are 172² + 124² = 44960 for the grid place (272, 224), 45844 for (262, 240)
    // and 70144 for (340, 212), so a search without the grid would give a different answer.
    const std::vector<Rect> occupied{{0, 0, 400, 200}, {0, 200, 250, 100}};
    const auto result = CollisionResolver::nearestAvailable ({100, 100, 60, 60}, occupied, area, 12);

    // Nearer than the free corner neighbours (262, 240) and (340, 212).
    EXPECT_EQ (result.bounds, Rect (272, 224, 60, 60));
    EXPECT_TRUE (result.moved);
    EXPECT_FALSE (result.crowded);
}

} // namespace ORVELA

namespace ORVELA
{
namespace
{
    /** The search written down step by step, without any shortcut: every candidate of the list
        is clamped, tested against every occupied rectangle and measured. */
    ResolvedPlacement plainSearch (Rect r, const std::vector<Rect>& occupied, Rect a, int gap)
    {
        // Cutting the size to the area first guarantees that the far limit in the clamps below,
        // right edge minus w, is never less than the near edge.
        const auto w = std::min (r.getWidth(), a.getWidth());
        const auto h = std::min (r.getHeight(), a.getHeight());
        const auto clampX = [&] (int x) { return x < a.getX() ? a.getX() : std::min (x, a.getRight() - w); };
        const auto clampY = [&] (int y) { return y < a.getY() ? a.getY() : std::min (y, a.getBottom() - h); };
        // The request after cutting and clamping. Distances are measured from here, not from the
        // raw request.
        const Rect c0{clampX (r.getX()), clampY (r.getY()), w, h};

        const auto collides = [&] (Rect c)
        {
            // Growing the candidate by the gap and comparing strictly makes a gap of exactly 12
            // free: x = 112 grows to 100, and 100 < 100 is false against a right edge of 100. The
            // size test is needed because a zero-width rectangle inside the grown candidate would
            // pass the edge comparisons.
            const Rect e{c.getX() - gap, c.getY() - gap, w + 2 * gap, h + 2 * gap};
            for (const auto& o : occupied)
                if (o.getWidth() > 0 && o.getHeight() > 0 && e.getX() < o.getRight() && o.getX() < e.getRight() &&
                    e.getY() < o.getBottom() && o.getY() < e.getBottom())
                    return true;
            return false;
        };
        const auto distance = [&] (Rect c)
        {
            // Squared distance between centres is enough for comparing. All candidates share w and
            // h, so the half sizes cancel out.
            const auto dx = (double) ((c.getX() + c.getWidth() / 2) - (c0.getX() + c0.getWidth() / 2));
            const auto dy = (double) ((c.getY() + c.getHeight() / 2) - (c0.getY() + c0.getHeight() / 2));
            return dx * dx + dy * dy;
        };
        const auto overlap = [&] (Rect c)
        {
            // Plain shared area without the gap, summed per rectangle, so a spot covered by two
            // occupied rectangles counts twice. The sum is 64-bit because it adds up products of
            // two ints.
            long long total = 0;
            for (const auto& o : occupied)
            {
                const auto iw = std::min (c.getRight(), o.getRight()) - std::max (c.getX(), o.getX());
                const auto ih = std::min (c.getBottom(), o.getBottom()) - std::max (c.getY(), o.getY());
                total += iw > 0 && ih > 0 ? (long long) iw * ih : 0;
            }
            return total;
        };

        // Comparing with the raw request means that clamping or cutting alone already counts as
        // moved.
        if (occupied.empty() || ! collides (c0))
            return {c0, c0 != r, false};

        // The start comes first, then for each occupied rectangle left, right, above, below and
        // the four corners, then the grid. Side places keep the start's other coordinate; corners
        // replace both.
        std::vector<Rect> list{c0};
        for (const auto& o : occupied)
            for (const auto& p : {juce::Point<int> (o.getX() - w - gap, c0.getY()),
                                  {o.getRight() + gap, c0.getY()},
                                  {c0.getX(), o.getY() - h - gap},
                                  {c0.getX(), o.getBottom() + gap},
                                  {o.getX() - w - gap, o.getY() - h - gap},
                                  {o.getX() - w - gap, o.getBottom() + gap},
                                  {o.getRight() + gap, o.getY() - h - gap},
                                  {o.getRight() + gap, o.getBottom() + gap}})
                list.push_back ({clampX (p.x), clampY (p.y), w, h});
        // The grid starts at the area's own corner and goes row by row. Its last step may stop
        // short of the far edge: with 40 to spare, the offsets are 0, 16 and 32.
        for (int y = a.getY(); y <= a.getBottom() - h; y += 16)
            for (int x = a.getX(); x <= a.getRight() - w; x += 16)
                list.push_back ({clampX (x), clampY (y), w, h});

        // Points into the list, so nothing may be added to it from here on.
        const Rect* best = nullptr;
        // The strict comparison keeps the earlier of two equally near places.
        for (const auto& c : list)
            if (! collides (c) && (best == nullptr || distance (c) < distance (*best)))
                best = &c;
        if (best != nullptr)
            return {*best, *best != r, false};

        // No candidate is free, so the least overlap wins and distance settles ties. The start is
        // in the running too, which is why a crowded result can be unmoved.
        best = &list.front();
        for (const auto& c : list)
            if (overlap (c) < overlap (*best) || (overlap (c) == overlap (*best) && distance (c) < distance (*best)))
                best = &c;
        return {*best, *best != r, true};
    }
} // namespace

TEST (CollisionResolverTest, AgreesWithAPlainSearchOnRandomLayouts)
{
    // The fixed seed repeats the same layouts on each run, so a reported layout number can be
    // reproduced.
    juce::Random random (20251215);

    for (int i = 0; i < 400; ++i)
    {
        // Braces evaluate their values left to right, which keeps the sequence of random draws
        // well defined. The origin may be negative, from -100 to 99.
        const Rect area{random.nextInt (200) - 100, random.nextInt (200) - 100, 100 + random.nextInt (500),
                        80 + random.nextInt (400)};
        // Starts up to 50 outside the area and may be as large as 309 by 259, while the area can
        // be as small as 100 by 80, so clamping and cutting both occur.
        const Rect request{area.getX() - 50 + random.nextInt (area.getWidth() + 100),
                           area.getY() - 50 + random.nextInt (area.getHeight() + 100), 10 + random.nextInt (300),
                           10 + random.nextInt (250)};
        std::vector<Rect> occupied;

        // Draws 0 to 11 rectangles. Sizes start at -10, so some are degenerate and must be ignored
        // by both searches.
        for (int n = random.nextInt (12); n > 0; --n)
            occupied.push_back ({area.getX() - 40 + random.nextInt (area.getWidth() + 80),
                                 area.getY() - 40 + random.nextInt (area.getHeight() + 80), random.nextInt (220) - 10,
                                 random.nextInt (180) - 10});

        const auto expected = plainSearch (request, occupied, area, 12);
        const auto result = CollisionResolver::nearestAvailable (request, occupied, area, 12);

        // Stops at the first differing layout.
        ASSERT_EQ (result.bounds, expected.bounds) << "layout " << i;
        ASSERT_EQ (result.moved, expected.moved) << "layout " << i;
        ASSERT_EQ (result.crowded, expected.crowded) << "layout " << i;
    }
}

} // namespace ORVELA
