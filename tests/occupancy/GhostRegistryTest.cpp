/*
 * Drives registries that share two JSON occupancy files and checks what each call leaves there:
 * the ghost file lists full-size and ghost windows alike, the visible file full-size claims alone.
 * The fixture's tests run on a clock moved by hand and a list of processes declared dead, so ages
 * and times compare exactly. Since a and b work on the same files, what one writes decides where
 * the other's ghost may lie and whether it may come back. The last test uses real threads on a new
 * folder each round instead.
 */
#include "RegistryTestFixture.h"

#include <atomic>
#include <thread>

namespace ORVELA
{
namespace
{
    using test::RegistryTest;
    using Strings = std::vector<juce::String>;
    using Rect = juce::Rectangle<int>;

    // The two windows share no pixel: windowA covers x 100 to 600 and windowB x 900 to 1400, so a
    // refusal between them comes from the kind of claim and not from overlap.
    const Rect windowA{100, 100, 500, 520};
    const Rect windowB{900, 100, 500, 520};
} // namespace

//==============================================================================
// Cleaning and release

TEST_F (RegistryTest, GhostFileDropsEntriesMoreThanThreeSecondsOld)
{
    // The limit works in both directions and is strict: an age of 3.0 s stays and 3.001 s goes, a
    // stamp 2.0 s ahead stays and 3.5 s ahead goes. Without the second half, an entry stamped by a
    // clock set far ahead would linger until time caught up.
    const auto t = now();
    ASSERT_TRUE (a->writeEntries (
        ghostFile, {entry ("exactly-three", {0, 0, 10, 10}, t - 3.0), entry ("just-over", {0, 0, 10, 10}, t - 3.001),
                    entry ("far-ahead", {0, 0, 10, 10}, t + 3.5), entry ("slightly-ahead", {0, 0, 10, 10}, t + 2.0)}));

    // writeEntries stores the list as given; the claim does the cleaning and then appends its own
    // entry last.
    a->claimVisible (windowA, false);

    EXPECT_EQ (ownersOf (ghostEntries()), (Strings{"exactly-three", "slightly-ahead", "app-a"}));
}

// Age alone is not enough in this file: a claim goes when it is older than 3 s and its process is
// gone or its pid cannot be one. So 303, silent for 1000 s, stays, while 302 goes at 3.001 s.
TEST_F (RegistryTest, VisibleFileRemovesOnlyOldClaimsOfGoneProcesses)
{
    const auto t = now();
    // 2 to the power of 40 has 32 zero low bits, so narrowing it to a 32-bit id would turn it into
    // 0.
    const juce::int64 beyondProcessIds = juce::int64 (1) << 40;
    deadProcesses = {301, 302};

    ASSERT_TRUE (a->writeEntries (
        visibleFile, {entry ("dead-but-recent", {0, 0, 10, 10}, t - 3.0, OccupancyKind::visible, 301),
                      entry ("dead-and-old", {0, 0, 10, 10}, t - 3.001, OccupancyKind::visible, 302),
                      entry ("alive-and-silent", {0, 0, 10, 10}, t - 1000.0, OccupancyKind::visible, 303),
                      entry ("pid-zero", {0, 0, 10, 10}, t - 4.0, OccupancyKind::pinned, 0),
                      entry ("pid-negative", {0, 0, 10, 10}, t - 4.0, OccupancyKind::visible, -7),
                      entry ("pid-too-large", {0, 0, 10, 10}, t - 4.0, OccupancyKind::visible, beyondProcessIds),
                      entry ("too-large-but-recent", {0, 0, 10, 10}, t, OccupancyKind::visible, beyondProcessIds)}));

    EXPECT_TRUE (a->writeVisibleClaim (windowA, true, false));

    EXPECT_EQ (ownersOf (visibleEntries()),
               (Strings{"dead-but-recent", "alive-and-silent", "too-large-but-recent", "app-a"}));
    // 301 must be missing from this set because its claim, at exactly 3.0 s, is not old yet; 0, -7
    // and the oversized id are ruled out without asking.
    std::set<juce::int64> askedPids;

    for (const auto& [pid, claimWrittenAt] : askedAbout)
    {
        askedPids.insert (pid);
        // The tolerance is half of the 0.001 s by which 302 passes the limit, so a time rounded to
        // whole hundredths would fail.
        EXPECT_NEAR (claimWrittenAt, pid == 302 ? t - 3.001 : t - 1000.0, 0.0005) << "the claim's time, for " << pid;
    }

    EXPECT_EQ (askedPids, (std::set<juce::int64>{302, 303}))
        << "only plausible process ids of old claims are asked about";
}

TEST_F (RegistryTest, ReleaseRemovesEveryEntryOfThisOwnerAndCleans)
{
    const auto t = now();
    ASSERT_TRUE (
        a->writeEntries (ghostFile, {entry ("app-a", {0, 0, 10, 10}, t), entry ("app-b", {50, 0, 10, 10}, t),
                                     entry ("app-a", {90, 0, 10, 10}, t), entry ("silent", {0, 0, 10, 10}, t - 5.0)}));
    // The second owner shares pid 101 and begins with the same text, so a release matching by
    // process or by prefix would take it too.
    ASSERT_TRUE (a->writeEntries (visibleFile, {entry ("app-a", {0, 0, 10, 10}, t, OccupancyKind::visible, 101),
                                                entry ("app-a-second", {0, 0, 10, 10}, t, OccupancyKind::visible, 101),
                                                entry ("app-a", {0, 0, 10, 10}, t, OccupancyKind::pinned, 101)}));

    // Each file goes with its own lock, and the last argument is false for the ghost file and true
    // for the visible one; keep the three together.
    a->releaseFromFile (ghostFile, a->getGhostLock(), false);
    a->releaseFromFile (visibleFile, a->getVisibleLock(), true);

    EXPECT_EQ (ownersOf (ghostEntries()), Strings{"app-b"});
    EXPECT_EQ (ownersOf (visibleEntries()), Strings{"app-a-second"}) << "owners match by exact text only";
}

TEST_F (RegistryTest, ReleaseAllAndTheDestructorLeaveNoEntryBehind)
{
    a->claimVisible (windowA, false);
    b->claimVisible (windowB, true);
    // Both times must be above zero here, or the zero checks after releaseAll would prove nothing.
    ASSERT_GT (a->getLastGhostWrite(), 0.0);
    ASSERT_GT (a->getLastVisibleWrite(), 0.0);

    a->releaseAll();
    EXPECT_EQ (ownersOf (ghostEntries()), Strings{"app-b"});
    EXPECT_EQ (ownersOf (visibleEntries()), Strings{"app-b"});
    EXPECT_EQ (a->getLastGhostWrite(), 0.0);
    EXPECT_EQ (a->getLastVisibleWrite(), 0.0);

    // Destroying b has to release its entries as releaseAll does; the file then stays as an empty
    // array and is not deleted.
    b.reset();
    EXPECT_TRUE (ghostEntries().empty());
    EXPECT_TRUE (visibleEntries().empty());
    EXPECT_EQ (test::readText (ghostFile), "[]");
}

//==============================================================================
// Claims and heartbeats

TEST_F (RegistryTest, VisibleClaimWritesBothFilesWithANewOrder)
{
    const auto t = now();
    a->claimVisible (windowA, true);

    // The first time is the last update, the second the order. A claim sets both to the current
    // time, and a later claim replaces the entry and renews both.
    const OccupancyEntry expected{"app-a", windowA, t, t, OccupancyKind::pinned, 101};
    EXPECT_EQ (visibleEntries(), std::vector<OccupancyEntry>{expected});
    EXPECT_EQ (ghostEntries(), std::vector<OccupancyEntry>{expected});

    advanceSeconds (2.0);
    a->claimVisible (windowB, false);
    EXPECT_EQ (ghostEntries(),
               (std::vector<OccupancyEntry>{{"app-a", windowB, now(), now(), OccupancyKind::visible, 101}}));
}

// At 0.75 s the beat is skipped; 0.06 s more makes 0.81 s since the claim, so both files are
// written. A skipped beat must not restart the wait, or the second one would be skipped as well.
TEST_F (RegistryTest, HeartbeatsWriteEachFileAtMostEveryEightTenthsOfASecond)
{
    const auto t0 = now();
    a->claimVisible (windowA, false);

    advanceSeconds (0.75);
    a->heartbeat (windowB, OccupancyKind::visible);
    EXPECT_EQ (ghostEntries()[0].bounds, windowA) << "throttled";
    EXPECT_EQ (visibleEntries()[0].bounds, windowA) << "throttled";

    advanceSeconds (0.06);
    a->heartbeat (windowB, OccupancyKind::pinned);
    const auto ghost = ghostEntries();
    ASSERT_EQ (ghost.size(), 1u);
    EXPECT_EQ (ghost[0], (OccupancyEntry{"app-a", windowB, now(), t0, OccupancyKind::pinned, 101})) << "order kept";
    EXPECT_EQ (visibleEntries()[0].kind, OccupancyKind::pinned);
    EXPECT_EQ (a->getLastGhostWrite(), now());
    EXPECT_EQ (a->getLastVisibleWrite(), now());
}

TEST_F (RegistryTest, GhostHeartbeatLeavesTheVisibleFileAlone)
{
    const auto t0 = now();
    ASSERT_TRUE (a->placeGhost ({10, 10, 100, 80}, screen).lockEntered);

    // A full second is past the throttle, so it is the ghost kind that keeps the heartbeat out of
    // the visible file.
    advanceSeconds (1.0);
    a->heartbeat ({20, 20, 100, 80}, OccupancyKind::ghost);

    EXPECT_FALSE (visibleFile.exists());
    EXPECT_EQ (ghostEntries(),
               (std::vector<OccupancyEntry>{{"app-a", {20, 20, 100, 80}, now(), t0, OccupancyKind::ghost, 101}}));
}

TEST_F (RegistryTest, HeartbeatUpdatesEveryOwnEntryOrAppendsOneOnTop)
{
    const auto t = now();
    ASSERT_TRUE (a->writeEntries (ghostFile,
                                  {entry ("app-a", {0, 0, 10, 10}, t - 1.0), entry ("app-b", {50, 0, 10, 10}, t - 1.0),
                                   entry ("app-a", {90, 0, 10, 10}, t - 2.0)}));

    // Writing the list directly does not count as a's last write, so this beat is not throttled.
    // Both own entries take the new bounds, time and kind, but each keeps its place and its own
    // order, t - 1 and t - 2.
    a->heartbeat (windowA, OccupancyKind::visible);
    const auto updated = ghostEntries();
    ASSERT_EQ (ownersOf (updated), (Strings{"app-a", "app-b", "app-a"}));
    EXPECT_EQ (updated[0], (OccupancyEntry{"app-a", windowA, t, t - 1.0, OccupancyKind::visible, 101}));
    EXPECT_EQ (updated[2], (OccupancyEntry{"app-a", windowA, t, t - 2.0, OccupancyKind::visible, 101}));

    b->releaseAll();
    // This replaces the whole file, so b finds no entry of its own and has to append one, with the
    // current time as its order.
    ASSERT_TRUE (b->writeEntries (ghostFile, {entry ("app-c", {0, 0, 10, 10}, t)}));
    b->heartbeat (windowB, OccupancyKind::ghost);
    EXPECT_EQ (ghostEntries().back(), (OccupancyEntry{"app-b", windowB, t, t, OccupancyKind::ghost, 202}));
}

TEST_F (RegistryTest, AFailedVisibleWriteKeepsTheHeartbeatTrying)
{
    ASSERT_TRUE (visibleFile.getChildFile ("in-the-way").create()); // every write of the visible file fails

    // The two files are written and timed apart: the ghost write succeeds and is recorded, while
    // the failed visible write leaves its time at 0.0.
    a->heartbeat (windowA, OccupancyKind::visible);
    EXPECT_EQ (a->getLastVisibleWrite(), 0.0);
    EXPECT_EQ (a->getLastGhostWrite(), now());
    EXPECT_FALSE (a->writeVisibleClaim (windowA, false, false));

    ASSERT_TRUE (visibleFile.deleteRecursively());
    // 0.25 s is well inside the 0.8 s throttle; the visible write goes through now because the
    // failure was never recorded as a write.
    advanceSeconds (0.25);
    a->heartbeat (windowA, OccupancyKind::visible);
    EXPECT_EQ (a->getLastVisibleWrite(), now());
    EXPECT_EQ (ownersOf (visibleEntries()), Strings{"app-a"});
}

//==============================================================================
// Ghost places

TEST_F (RegistryTest, PlaceGhostAvoidsEveryOtherWindowAndWritesANewGhostEntry)
{
    b->claimVisible ({200, 200, 500, 520}, false);
    a->claimVisible (windowA, false); // a's own entry never blocks it
    // The added entry is 3.5 s old and covers the spot where the ghost ends up, so it has to be
    // dropped before a free place is looked for.
    ASSERT_TRUE (a->writeEntries (ghostFile,
                                  [&]
                                  {
                                      auto entries = ghostEntries();
                                      entries.push_back (entry ("silent", {0, 0, 1920, 1080}, now() - 3.5));
                                      return entries;
                                  }()));

    advanceSeconds (0.5);
    // b covers x 200 to 700, so the ghost wanted at x 225 moves right to 700 + 12 = 712 and keeps
    // its y. The first flag of the result tells that it moved.
    const auto placed = a->placeGhost ({225, 230, 250, 260}, screen);

    ASSERT_TRUE (placed.lockEntered);
    EXPECT_EQ (placed.placement, (ResolvedPlacement{{712, 230, 250, 260}, true, false}));
    EXPECT_EQ (ghostEntries().back(),
               (OccupancyEntry{"app-a", {712, 230, 250, 260}, now(), now(), OccupancyKind::ghost, 101}));
    EXPECT_EQ (ownersOf (ghostEntries()), (Strings{"app-b", "app-a"}));
    EXPECT_EQ (a->getLastGhostWrite(), now());
}

TEST_F (RegistryTest, ReflowMovesTheGhostOutOfAnotherWindowsWayKeepingItsOrder)
{
    const Rect ghost{500, 500, 100, 100};
    const auto placedAt = now();
    ASSERT_EQ (a->placeGhost (ghost, screen).placement, (ResolvedPlacement{ghost, false, false}));

    advanceSeconds (0.25);
    EXPECT_EQ (a->reflowGhost (ghost, screen), (ResolvedPlacement{ghost, false, false})) << "nothing in the way";

    advanceSeconds (0.25);
    // b now covers 480 to 680 in both directions, so the ghost goes left to 480 - 12 - 100 = 368.
    // Just 0.75 s have passed since it was placed: a move is written at once, without the
    // heartbeat's wait.
    b->claimVisible ({480, 480, 200, 200}, true);
    advanceSeconds (0.25);
    const auto result = a->reflowGhost (ghost, screen);

    EXPECT_EQ (result, (ResolvedPlacement{{368, 500, 100, 100}, true, false}));
    // Keeping placedAt as the order means that being pushed aside does not lift a ghost above
    // others placed later.
    EXPECT_EQ (find (ghostEntries(), "app-a"),
               (OccupancyEntry{"app-a", {368, 500, 100, 100}, now(), placedAt, OccupancyKind::ghost, 101}));

    // A ghost whose entry was lost gets a new one.
    a->releaseFromFile (ghostFile, a->getGhostLock(), false);
    // At 368 the ghost ends at 468, already 12 pixels clear of b, so the entry is written because
    // it was missing and not because of a move.
    a->reflowGhost ({368, 500, 100, 100}, screen);
    EXPECT_EQ (find (ghostEntries(), "app-a").order, now());
}

//==============================================================================
// Coming back from the ghost

TEST_F (RegistryTest, AnUnpinnedFullSizeWindowBlocksHoverAPinnedOneDoesNot)
{
    // The ghost starts at y 700, below windowB's bottom edge at 620, so it is placed where asked
    // and onGhost lies on it.
    const Rect ghost{1000, 700, 200, 150};
    const juce::Point<int> onGhost{1010, 710};
    b->claimVisible (windowB, false);
    ASSERT_TRUE (a->placeGhost (ghost, screen).lockEntered);

    // b's claim refuses the hover although its window does not cover the point: an unpinned claim
    // counts wherever it stands.
    EXPECT_FALSE (a->mayBeginHoverAt (onGhost));
    EXPECT_FALSE (a->claimVisibleFromHover (windowA));
    EXPECT_EQ (ownersOf (visibleEntries()), Strings{"app-b"});
    EXPECT_EQ (find (ghostEntries(), "app-a").kind, OccupancyKind::ghost) << "still a ghost";

    advanceSeconds (0.5);
    // Claiming again with true turns b's entry into a pinned one, and that alone lifts the
    // refusal.
    b->claimVisible (windowB, true);
    advanceSeconds (0.5);
    EXPECT_TRUE (a->mayBeginHoverAt (onGhost));
    EXPECT_TRUE (a->claimVisibleFromHover (windowA));
    EXPECT_EQ (find (ghostEntries(), "app-a"),
               (OccupancyEntry{"app-a", windowA, now(), now(), OccupancyKind::visible, 101}));
    EXPECT_EQ (find (visibleEntries(), "app-a").kind, OccupancyKind::visible);

    // Now a holds the unpinned claim: b, once a ghost, cannot come back while a stands.
    b->releaseAll();
    EXPECT_FALSE (b->claimVisibleFromHover (windowB));
    a->releaseAll();
    EXPECT_TRUE (b->claimVisibleFromHover (windowB));
}

// claimVisible does not ask who else is standing, so both claims are kept; the check belongs to
// the way back from a ghost.
TEST_F (RegistryTest, TwoUnpinnedWindowsMayStandTogetherAndBlockEveryGhost)
{
    a->claimVisible (windowA, false);
    b->claimVisible (windowB, false);
    EXPECT_EQ (ownersOf (visibleEntries()), (Strings{"app-a", "app-b"}));

    auto c = makeRegistry ("app-c", 303);
    ASSERT_TRUE (c->placeGhost ({10, 10, 100, 80}, screen).lockEntered);
    EXPECT_FALSE (c->mayBeginHoverAt ({20, 20}));
    EXPECT_FALSE (c->claimVisibleFromHover ({10, 10, 500, 520}));
}

TEST_F (RegistryTest, ASilentClaimBlocksWhileItsProcessLives)
{
    b->claimVisible (windowB, false);
    ASSERT_TRUE (a->placeGhost ({10, 10, 100, 80}, screen).lockEntered);

    // 60 s is far past the 3 s limit, yet the claim holds until process 202 is reported dead. The
    // next hover check then cleans the file itself, with no claim or heartbeat needed.
    advanceSeconds (60.0);
    EXPECT_FALSE (a->mayBeginHoverAt ({20, 20})) << "hung but alive";

    deadProcesses.insert (202);
    EXPECT_TRUE (a->mayBeginHoverAt ({20, 20}));
    EXPECT_TRUE (visibleEntries().empty()) << "the dead claim was cleaned away";
}

TEST_F (RegistryTest, ADeadProcesssClaimBlocksForThreeSeconds)
{
    b->claimVisible (windowB, false);
    deadProcesses.insert (202);

    // A dead owner still blocks at an age of exactly 3.0 s; one millisecond later the same call
    // cleans the claim and succeeds.
    advanceSeconds (3.0);
    EXPECT_FALSE (a->claimVisibleFromHover (windowA));
    advanceSeconds (0.001);
    EXPECT_TRUE (a->claimVisibleFromHover (windowA));
}

TEST_F (RegistryTest, OnlyTheTopmostGhostUnderThePointerMayHover)
{
    const auto t = now();
    // The point 160 lies in both squares, 110 in the lower one alone.
    const Rect lower{100, 100, 200, 200}, upper{150, 150, 200, 200};
    const auto writeGhosts = [&] (double orderA, double orderB, bool aFirst)
    {
        auto ea = entry ("app-a", lower, t);
        auto eb = entry ("app-b", upper, t);
        ea.order = orderA;
        eb.order = orderB;
        ASSERT_TRUE (a->writeEntries (ghostFile, aFirst ? std::vector<OccupancyEntry>{ea, eb}
                                                        : std::vector<OccupancyEntry>{eb, ea}));
    };

    for (const auto aFirst : {true, false})
    {
        writeGhosts (t - 2.0, t - 1.0, aFirst);
        EXPECT_FALSE (a->mayBeginHoverAt ({160, 160})) << "b was placed later";
        EXPECT_TRUE (b->mayBeginHoverAt ({160, 160}));
        EXPECT_TRUE (a->mayBeginHoverAt ({110, 110})) << "only a lies there";
        EXPECT_TRUE (a->mayBeginHoverAt ({1000, 1000})) << "no ghost lies there";

        writeGhosts (t - 1.0, t - 1.0 + 0.0000005, aFirst);
        EXPECT_FALSE (a->mayBeginHoverAt ({160, 160})) << "equal orders: the greater owner wins";
        EXPECT_TRUE (b->mayBeginHoverAt ({160, 160}));

        // Orders half a microsecond apart count as equal. Here a is the later one by that much and
        // still loses, because "app-b" sorts after "app-a"; in the case before, b would win under
        // either rule.
        writeGhosts (t - 1.0 + 0.0000005, t - 1.0, aFirst);
        EXPECT_FALSE (a->mayBeginHoverAt ({160, 160}))
            << "equal orders: the greater owner wins, whatever the file order";
        EXPECT_TRUE (b->mayBeginHoverAt ({160, 160}));
    }

    // Edges: the right and bottom edges are outside a ghost.
    writeGhosts (t - 2.0, t - 1.0, true);
    // The upper square ends at x 350, so this point is outside it; if the edge counted, b's later
    // ghost would refuse a. Its first pixel, 150, does belong to it.
    EXPECT_TRUE (a->mayBeginHoverAt ({150 + 200, 200}));
    EXPECT_FALSE (a->mayBeginHoverAt ({150, 150}));

    // Full-size windows under the pointer are not ghosts and do not count.
    b->claimVisible ({0, 0, 1000, 1000}, true);
    // b's claim replaced its ghost entry with a pinned one, which leaves a's ghost as the only one
    // at this point.
    EXPECT_TRUE (a->mayBeginHoverAt ({160, 160}));
}

TEST_F (RegistryTest, HoverChecksRefreshTheOwnEntryAndCleanTheClaims)
{
    const auto placedAt = now();
    ASSERT_TRUE (a->placeGhost ({10, 10, 100, 80}, screen).lockEntered);
    // The claim is 2.0 s old now and 4.0 s after the advance. Being pinned it would not block the
    // hover, so its removal shows that the check cleans regardless of the answer.
    ASSERT_TRUE (a->writeEntries (visibleFile, {entry ("crashed", windowB, now() - 2.0, OccupancyKind::pinned, 404)}));
    deadProcesses.insert (404);

    advanceSeconds (2.0);
    EXPECT_TRUE (a->mayBeginHoverAt ({20, 20}));
    // The check renews the entry's time but not its order; otherwise merely asking would raise the
    // ghost to the top.
    EXPECT_EQ (ghostEntries(),
               (std::vector<OccupancyEntry>{{"app-a", {10, 10, 100, 80}, now(), placedAt, OccupancyKind::ghost, 101}}));
    EXPECT_EQ (a->getLastGhostWrite(), now());
    EXPECT_EQ (test::readText (visibleFile), "[]");
}

TEST_F (RegistryTest, AHoverThatCannotWriteIsDecidedByWhatTheFilesHold)
{
    // A folder (not empty, so it stays) where the visible file belongs: no claim can ever be
    // written, yet the ghost must be able to come back, and another window's claim in the ghost
    // file's place still counts.
    ASSERT_TRUE (visibleFile.getChildFile ("in-the-way").create());
    ASSERT_TRUE (a->placeGhost ({10, 10, 100, 80}, screen).lockEntered);

    EXPECT_TRUE (a->mayBeginHoverAt ({20, 20}));
    EXPECT_TRUE (a->claimVisibleFromHover (windowA));
    // The ghost file records the full-size window even though the claim could not be stored in the
    // other file.
    EXPECT_EQ (find (ghostEntries(), "app-a").kind, OccupancyKind::visible);
    EXPECT_TRUE (visibleFile.isDirectory());
}

//==============================================================================
// Locks that cannot be entered

TEST_F (RegistryTest, LocksThatCannotBeEnteredLeaveTheFilesAlone)
{
    const auto blocker = home.folder().getChildFile ("plain-file");
    ASSERT_TRUE (blocker.replaceWithText ("x"));
    RegistryEnvironment environment;
    environment.clock = &clock;
    // No folder can be made beneath a plain file, so this registry never enters a lock. It shares
    // the files with a and b, which must write nothing before the checks that neither file exists.
    environment.lockFolder = blocker.getChildFile ("Locks");
    GhostRegistry locked ("app-x", ghostFile, visibleFile, environment);
    const Rect ghost{10, 10, 100, 80};

    EXPECT_FALSE (locked.writeVisibleClaim (windowA, false, false));
    // Without locks nothing is recorded, but the ghost is not kept from coming back for good.
    EXPECT_TRUE (locked.claimVisibleFromHover (windowA));
    EXPECT_TRUE (locked.mayBeginHoverAt ({20, 20}));
    EXPECT_EQ (locked.reflowGhost (ghost, screen), (ResolvedPlacement{ghost, false, false}));

    // The place is still worked out without the lock; lockEntered tells the caller that it was not
    // recorded.
    const auto placed = locked.placeGhost (ghost, screen);
    EXPECT_FALSE (placed.lockEntered);
    EXPECT_EQ (placed.placement, (ResolvedPlacement{ghost, false, false}));

    locked.claimVisible (windowA, false);
    locked.heartbeat (windowA, OccupancyKind::visible);
    locked.releaseAll();

    EXPECT_FALSE (ghostFile.exists());
    EXPECT_FALSE (visibleFile.exists());
    EXPECT_EQ (locked.getLastGhostWrite(), 0.0);

    // Another window's claim, read without the lock, still refuses the hover.
    b->claimVisible (windowB, false);
    EXPECT_FALSE (locked.claimVisibleFromHover (windowA));
    EXPECT_FALSE (locked.mayBeginHoverAt ({20, 20}));
}

//==============================================================================
// Windows starting together on a fresh account

TEST (RegistryStartTest, WindowsStartingTogetherAllGetTheirClaimsWhileTheFoldersAreMade)
{
    // Each round starts several windows at once on a state folder that does not exist yet: they all
    // make the same folders (and the lock folder) at the same moment. A window that loses that race
    // must still get its claims written.
    constexpr int windows = 4, rounds = 40;
    test::TemporaryHome home;

    for (int round = 0; round < rounds; ++round)
    {
        // A new subfolder each round makes the state and lock folders missing again, so the race
        // is run 40 times.
        const StatePaths paths{home.folder().getChildFile ("round-" + juce::String (round)).getChildFile ("ORVELA")};
        std::vector<std::unique_ptr<GhostRegistry>> registries;

        for (int i = 0; i < windows; ++i)
        {
            RegistryEnvironment environment;
            environment.lockFolder = paths.root.getChildFile ("Locks");
            registries.push_back (std::make_unique<GhostRegistry> (
                "app-" + juce::String (i), paths.ghostOccupancyFile(), paths.visibleOccupancyFile(), environment));
        }

        std::atomic<int> waiting{windows};
        std::vector<std::thread> threads;

        for (auto& registry : registries)
            threads.emplace_back (
                [&waiting, &registry]
                {
                    // A start gate: each thread counts itself off and spins until the count falls
                    // from 4 to 0. Without it the first thread could finish making the folders
                    // before the last one starts.
                    for (--waiting; waiting > 0;)
                        std::this_thread::yield();

                    registry->claimVisible ({100, 100, 500, 520}, false);
                });

        // The threads hold references into registries, so they must end before it goes at the end
        // of the round.
        for (auto& thread : threads)
            thread.join();

        const auto owners = [&] (const juce::File& file)
        {
            Strings list;

            for (const auto& e : registries.front()->readEntries (file))
                list.push_back (e.owner);

            // The threads claim in no fixed order, so the owners are sorted before comparing.
            std::sort (list.begin(), list.end());
            return list;
        };

        // One name for each of the four windows; change this list together with that constant.
        const Strings everyone{"app-0", "app-1", "app-2", "app-3"};
        ASSERT_EQ (owners (paths.visibleOccupancyFile()), everyone) << "round " << round;
        ASSERT_EQ (owners (paths.ghostOccupancyFile()), everyone) << "round " << round;
    }
}

} // namespace ORVELA
