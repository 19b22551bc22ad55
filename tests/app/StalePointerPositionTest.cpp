/*
 * Checks the memory of where the pointer left the window from: that one position is hidden until
 * the pointer is seen elsewhere or crosses in again. Each case starts from a departure, applies
 * some events and then asks about the same point and a neighbour.
 */
#include "app/StalePointerPosition.h"

#include <gtest/gtest.h>

namespace ORVELA
{
namespace
{
    using Point = juce::Point<int>;

    // The neighbour asked about below, (163, 167), is a single pixel away, so the match has to be
    // exact.
    const Point leftFrom{162, 167};

    TEST (StalePointerPositionTest, OnlyThePositionThePointerLeftFromIsHiddenAndOnlyUntilThePointerIsSeenAgain)
    {
        struct Case
        {
            const char* name;
            void (*after) (StalePointerPosition&);
            bool hidden;
        };

        const Case cases[] = {
            {"just left", [] (StalePointerPosition&) {}, true},
            {"an event at the same place", [] (StalePointerPosition& s) { s.pointerSeenAt (leftFrom); }, true},
            {"seen elsewhere over the window",
             [] (StalePointerPosition& s) {
                 s.pointerSeenAt ({157, 162});
             },
             false},
            // Back at the very point it left from, after it was seen on the way there.
            {"seen elsewhere, then back there",
             [] (StalePointerPosition& s)
             {
                 s.pointerSeenAt ({157, 162});
                 s.pointerSeenAt (leftFrom);
             },
             false},
            {"crossed in", [] (StalePointerPosition& s) { s.pointerCrossedIn(); }, false},
        };

        for (const auto& c : cases)
        {
            // Made anew for each case, as an earlier sighting would change the next answer.
            StalePointerPosition stale;
            stale.pointerLeftFrom (leftFrom);
            c.after (stale);

            EXPECT_EQ (stale.hides (leftFrom), c.hidden) << c.name;
            EXPECT_FALSE (stale.hides ({163, 167})) << c.name << ": any other position is the pointer's";
        }
    }

    TEST (StalePointerPositionTest, NothingIsHiddenBeforeThePointerLeavesForAnUnknownSurface)
    {
        // The origin is also what a default point holds, so it must not pass for a remembered
        // position.
        EXPECT_FALSE (StalePointerPosition().hides ({0, 0}));
    }

} // namespace
} // namespace ORVELA
