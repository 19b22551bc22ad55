#include "RegistryTestFixture.h"
#include "support/UnreadableFile.h"

namespace ORVELA::test
{

/** A sync or virus-scanning tool may hold the shared ghost file for a while. The windows go on
    with what they read last (read as empty, the other windows' places would be written away),
    a write that fails is tried again at the next tick, and nothing is lost when it lets go. */
TEST_F (RegistryTest, AGhostFileAnotherProgramHoldsKeepsWhatWasReadAndIsWrittenOnceFree)
{
    const juce::Rectangle<int> spot{100, 100, 200, 150};
    ASSERT_TRUE (a->placeGhost (spot, screen).lockEntered);
    const auto besideA = b->placeGhost (spot, screen).placement.bounds;
    ASSERT_FALSE (besideA.intersects (spot));

    const auto moved = besideA.translated (0, 300);
    advanceSeconds (1.0); // b's heartbeat is due

    {
        const UnreadableFile held (ghostFile);

        if (! held.isUnreadable())
            GTEST_SKIP() << "this user reads files without read permission";

        b->heartbeat (moved, OccupancyKind::ghost); // fails where holding the file keeps writers out
        EXPECT_FALSE (b->mayBeginHoverAt (spot.getCentre())) << "a's ghost, on top there, was forgotten";
    }

    b->heartbeat (moved, OccupancyKind::ghost); // the next tick, at once
    EXPECT_EQ (find (ghostEntries(), "app-b").bounds, moved);
    EXPECT_EQ (find (ghostEntries(), "app-a").bounds, spot) << "a's ghost was written away";
}

} // namespace ORVELA::test
