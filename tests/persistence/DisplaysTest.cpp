/*
 * Works through how window rectangles are fitted to a set of displays: recovering a saved
 * placement, recording one, and choosing or cutting the usable area. The tests pass the display
 * list in, so the machine's own monitors don't matter, except for the last one, which swaps the
 * process-wide provider and has to put it back. Two shared displays lie side by side with
 * different user areas, so an expected coordinate can show which was chosen.
 */
#include "persistence/SettingsStore.h"

#include <gtest/gtest.h>

namespace ORVELA
{
namespace
{
    // The user area starts 25 pixels below the top here, while the right monitor loses 40 at the
    // bottom.
    const DisplayArea laptop{{0, 0, 1440, 900}, {0, 25, 1440, 875}, 2.0};
    const DisplayArea rightMonitor{{1440, 0, 1920, 1080}, {1440, 0, 1920, 1040}, 1.0};

    SavedPlacement validPlacement (juce::Rectangle<int> r) { return {r, {}, 1.0, true}; }
} // namespace

TEST (RecoverToDisplays, WorkedExamplesOnOneDisplay)
{
    const DisplayList displays{laptop};
    const juce::Rectangle<int> fallback{100, 100, 500, 520};

    struct Case
    {
        juce::Rectangle<int> saved;
        juce::Rectangle<int> expected;
    };

    const Case cases[] = {
        {{-600, 100, 500, 520}, {-468, 100, 500, 520}},  // x = 0 - 500 + 32
        {{100, 10, 3000, 2000}, {100, 25, 1440, 875}},   // cut to the user area, x kept
        {{2000, 2000, 500, 520}, {1408, 868, 500, 520}}, // 32 pixels stay reachable
        {{200, 300, 500, 520}, {200, 300, 500, 520}},    // already fine
    };

    for (const auto& c : cases)
        EXPECT_EQ (SettingsStore::recoverToDisplays (validPlacement (c.saved), fallback, displays), c.expected)
            << c.saved.toString();
}

// This is the rectangle of the first worked case, which recovers to x = -468 when valid; the
// cleared flag alone makes the fallback win.
TEST (RecoverToDisplays, UsesTheFallbackForAnInvalidPlacement)
{
    SavedPlacement invalid{{-600, 100, 500, 520}, {}, 1.0, false};
    EXPECT_EQ (SettingsStore::recoverToDisplays (invalid, {100, 100, 500, 520}, {laptop}),
               juce::Rectangle<int> (100, 100, 500, 520));
}

TEST (RecoverToDisplays, WithoutDisplaysReturnsTheFallbackUnchanged)
{
    EXPECT_EQ (SettingsStore::recoverToDisplays (validPlacement ({5000, 5000, 10, 10}), {-9000, 0, 500, 520}, {}),
               juce::Rectangle<int> (-9000, 0, 500, 520));
}

TEST (RecoverToDisplays, ChoosesTheDisplayHoldingMostOfTheWindow)
{
    // The vanished display's window lands at x = 3360 - 32 = 3328. In the tie, 100 x 50 pixels lie
    // on each total area, and the resulting y = 0 is the right monitor's top, where the laptop
    // would give 25.
    const DisplayList displays{laptop, rightMonitor};

    // Mostly on the right monitor: kept there.
    EXPECT_EQ (SettingsStore::recoverToDisplays (validPlacement ({1400, 500, 500, 520}), {}, displays),
               juce::Rectangle<int> (1400, 500, 500, 520));

    // On a display that no longer exists: brought onto the last display of the list.
    EXPECT_EQ (SettingsStore::recoverToDisplays (validPlacement ({5000, 100, 500, 520}), {}, displays),
               juce::Rectangle<int> (3328, 100, 500, 520));

    // Equal overlap with both: the later display wins.
    EXPECT_EQ (SettingsStore::recoverToDisplays (validPlacement ({1340, -50, 200, 100}), {}, displays),
               juce::Rectangle<int> (1340, 0, 200, 100));
}

TEST (RecoverToDisplays, HugeRectanglesDoNotOverflowTheOverlap)
{
    // Both overlaps exceed 32 bits; the larger one must still win.
    const DisplayList displays{{{0, 0, 60000, 60000}, {0, 0, 60000, 60000}, 1.0},
                               {{0, 0, 50000, 50000}, {0, 0, 50000, 50000}, 1.0}};
    // The overlaps are 3.6e9 and 2.5e9, both negative if squeezed into a signed 32-bit int. The
    // larger display is listed first, so wrongly taking the last one would give 50000 instead of
    // 60000.
    const auto huge = validPlacement ({0, 0, std::numeric_limits<int>::max(), std::numeric_limits<int>::max()});
    EXPECT_EQ (SettingsStore::recoverToDisplays (huge, {}, displays), juce::Rectangle<int> (0, 0, 60000, 60000));
}

TEST (PlacementFor, RecordsTheDisplayAndValidity)
{
    const DisplayList displays{laptop, rightMonitor};

    const auto onMonitor = placementFor ({2000, 100, 500, 520}, displays);
    EXPECT_TRUE (onMonitor.valid);
    EXPECT_EQ (onMonitor.displayBounds, rightMonitor.totalArea);
    EXPECT_EQ (onMonitor.displayScale, 1.0);

    // A zero width makes the placement invalid; without displays the bounds stay empty and the
    // scale is 1.0.
    const auto empty = placementFor ({10, 10, 0, 5}, {});
    EXPECT_FALSE (empty.valid);
    EXPECT_EQ (empty.displayBounds, juce::Rectangle<int>());
    EXPECT_EQ (empty.displayScale, 1.0);
}

TEST (WorkArea, IsTheUserAreaOrAFullHdDefault)
{
    // The window spans y 10 to 15, above the laptop's user area but inside its total area, and the
    // laptop is still the one picked.
    EXPECT_EQ (workAreaFor ({10, 10, 5, 5}, {laptop, rightMonitor}), laptop.userArea);
    EXPECT_EQ (workAreaFor ({10, 10, 5, 5}, {}), juce::Rectangle<int> (0, 0, 1920, 1080));
}

TEST (WithWorkAreas, CutsEachUserAreaToTheWorkAreaCoveringMostOfItsDisplay)
{
    const DisplayArea left{{0, 0, 1920, 1080}, {0, 0, 1920, 1080}, 1.0};
    const DisplayArea right{{1920, 0, 1280, 1024}, {1920, 0, 1280, 1024}, 1.0};

    // One rectangle over both monitors (_NET_WORKAREA): a top bar on the left one cuts both tops.
    const auto spanning = withWorkAreas ({left, right}, {{0, 32, 3200, 992}});
    // The spanning area ends at 32 + 992 = 1024, so the left display also loses its lowest 56
    // rows.
    EXPECT_EQ (spanning[0].userArea, juce::Rectangle<int> (0, 32, 1920, 992));
    EXPECT_EQ (spanning[1].userArea, juce::Rectangle<int> (1920, 32, 1280, 992));

    // One per monitor (_GTK_WORKAREAS_Dn), in any order: each display takes its own.
    const auto perMonitor = withWorkAreas ({left, right}, {{1920, 0, 1280, 984}, {0, 32, 1920, 1048}});
    EXPECT_EQ (perMonitor[0].userArea, juce::Rectangle<int> (0, 32, 1920, 1048));
    EXPECT_EQ (perMonitor[1].userArea, juce::Rectangle<int> (1920, 0, 1280, 984));

    // No work area, or none meeting a display: the user area stays the whole display.
    EXPECT_EQ (withWorkAreas ({left}, {})[0].userArea, left.totalArea);
    EXPECT_EQ (withWorkAreas ({left, right}, {{0, 32, 1920, 1048}})[1].userArea, right.totalArea);
}

// Unlike recovery, which leaves 32 pixels reachable, this keeps the whole rectangle inside: x =
// 1440 - 250 = 1190 and y = 900 - 260 = 640. An oversized one shrinks to the area and takes its
// origin.
TEST (ConstrainWithin, KeepsTheRectangleInsideTheArea)
{
    const juce::Rectangle<int> area{0, 25, 1440, 875};
    EXPECT_EQ (constrainWithin ({-50, 0, 250, 260}, area), juce::Rectangle<int> (0, 25, 250, 260));
    EXPECT_EQ (constrainWithin ({1300, 800, 250, 260}, area), juce::Rectangle<int> (1190, 640, 250, 260));
    EXPECT_EQ (constrainWithin ({300, 300, 2000, 2000}, area), juce::Rectangle<int> (0, 25, 1440, 875));
}

TEST (DisplayProvider, CanBeReplacedAndRestored)
{
    setDisplayProvider ([] { return DisplayList{laptop, rightMonitor}; });
    EXPECT_EQ (currentDisplays().size(), 2u);
    EXPECT_EQ (SettingsStore::recoverToDisplays (validPlacement ({5000, 100, 500, 520}), {}),
               juce::Rectangle<int> (3328, 100, 500, 520));
    // The provider outlives the test, so the two fixed displays must not stay behind for later
    // ones. The checks above are EXPECTs, so this runs even when one fails.
    setDisplayProvider ({});
}

} // namespace ORVELA
