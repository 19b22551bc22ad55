#include "RegistryTestFixture.h"

#include "foundation/StatePaths.h"
#include "persistence/PlatformFiles.h"

#include <future>

namespace ORVELA
{
namespace
{
    using Rect = juce::Rectangle<int>;

    /** Which file stands at the path (its inode, or its file index on Windows): every write puts a
        new file in place, so a new one means a write. */
    juce::uint64 fileIdOf (const juce::File& file) { return fileStatusOf (file).fileId; }

    /** Registries that look at the files as if an hour had passed since each change, so that they
        keep what they parsed whenever a file's status is unchanged. */
    class RegistryRewriteTest : public test::RegistryTest
    {
    protected:
        std::unique_ptr<GhostRegistry> makeTrustingRegistry (const juce::String& owner, juce::int64 pid)
        {
            RegistryEnvironment environment;
            environment.clock = &clock;
            environment.processId = pid;
            environment.claimWriterRuns = [this] (juce::int64 p, double) { return deadProcesses.count (p) == 0; };
            environment.fileClock = [] { return wallClockNanoseconds() + 3'600'000'000'000; };
            return std::make_unique<GhostRegistry> (owner, ghostFile, visibleFile, environment);
        }

        const Rect ghost{500, 500, 100, 100};
    };
} // namespace

TEST_F (RegistryRewriteTest, TheOverlapCheckRewritesTheGhostFileOnlyWhenTheOwnEntryIsDueOrSomethingChanged)
{
    const auto placedAt = now();
    ASSERT_TRUE (a->placeGhost (ghost, screen).lockEntered);
    const auto placedFile = fileIdOf (ghostFile);

    // Within the heartbeat period only the own updatedAt would change: the file stays.
    for (auto step = 0; step < 3; ++step)
    {
        advanceSeconds (0.25);
        EXPECT_EQ (a->reflowGhost (ghost, screen), (ResolvedPlacement{ghost, false, false}));
    }

    EXPECT_EQ (fileIdOf (ghostFile), placedFile);
    EXPECT_EQ (find (ghostEntries(), "app-a").updatedAt, placedAt);
    EXPECT_EQ (a->getLastGhostWrite(), placedAt);

    // 1.0 s after the last write the entry is due: refreshed, order kept.
    advanceSeconds (0.25);
    a->reflowGhost (ghost, screen);
    EXPECT_EQ (ghostEntries(),
               (std::vector<OccupancyEntry>{{"app-a", ghost, now(), placedAt, OccupancyKind::ghost, 101}}));
    EXPECT_EQ (a->getLastGhostWrite(), now());

    // Another window's entry that went stale is dropped from the file by the first check after.
    const auto bWroteAt = now();
    b->heartbeat ({1500, 800, 100, 100}, OccupancyKind::ghost);

    while (now() - bWroteAt <= GhostRegistry::staleAfterSeconds)
    {
        EXPECT_EQ (ghostEntries().size(), 2u);
        advanceSeconds (0.25);
        a->reflowGhost (ghost, screen);
    }

    EXPECT_EQ (ownersOf (ghostEntries()), (std::vector<juce::String>{"app-a"}));
}

TEST_F (RegistryRewriteTest, ARefusedHoverWritesNothing)
{
    b->claimVisible ({900, 100, 500, 520}, false);
    ASSERT_TRUE (a->placeGhost ({10, 10, 100, 80}, screen).lockEntered);
    const auto claims = fileIdOf (visibleFile);
    const auto ghosts = fileIdOf (ghostFile);

    for (auto tick = 0; tick < 10; ++tick)
    {
        advanceSeconds (0.033);
        EXPECT_FALSE (a->mayBeginHoverAt ({20, 20}));
    }

    EXPECT_EQ (fileIdOf (visibleFile), claims);
    EXPECT_EQ (fileIdOf (ghostFile), ghosts);
}

TEST_F (RegistryRewriteTest, ARefusalThatStillStandsIsAnsweredWithoutTheLock)
{
    auto trusting = makeTrustingRegistry ("app-t", 303);
    b->claimVisible ({900, 100, 500, 520}, false);
    ASSERT_TRUE (trusting->placeGhost ({10, 10, 100, 80}, screen).lockEntered);
    EXPECT_FALSE (trusting->mayBeginHoverAt ({20, 20}));

    NamedLock held (StatePaths::visibleOccupancyLockName);
    ASSERT_TRUE (held.enter());
    auto answer = std::async (std::launch::async, [&] { return trusting->mayBeginHoverAt ({20, 20}); });
    const auto finished = answer.wait_for (std::chrono::seconds (5)) == std::future_status::ready;
    held.exit();
    EXPECT_TRUE (finished) << "the check waited for the lock";
    EXPECT_FALSE (answer.get());

    // A claim old enough to be cleaned away sends the check through the lock again: b's
    // process is gone, so its claim goes and the hover is allowed.
    deadProcesses.insert (202);
    advanceSeconds (3.5);
    EXPECT_TRUE (trusting->mayBeginHoverAt ({20, 20}));
    EXPECT_EQ (test::readText (visibleFile), "[]");
}

TEST_F (RegistryRewriteTest, ARegistryKeepingWhatItParsedStillSeesEveryOtherWrite)
{
    auto trusting = makeTrustingRegistry ("app-t", 303);
    ASSERT_TRUE (trusting->placeGhost ({10, 10, 100, 80}, screen).lockEntered);
    EXPECT_TRUE (trusting->mayBeginHoverAt ({20, 20}));

    b->claimVisible ({900, 100, 500, 520}, false);
    EXPECT_FALSE (trusting->mayBeginHoverAt ({20, 20})) << "b's claim was written after the last read";

    b->releaseAll();
    EXPECT_TRUE (trusting->mayBeginHoverAt ({20, 20}));

    // b's full-size window now stands where t's ghost is: t makes room.
    b->claimVisible ({0, 0, 300, 300}, true);
    advanceSeconds (0.25);
    EXPECT_TRUE (trusting->reflowGhost ({10, 10, 100, 80}, screen).moved);
}

} // namespace ORVELA
