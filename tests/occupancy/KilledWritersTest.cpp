// Windows killed with SIGKILL in the middle of their writes: the occupancy files always read
// whole, and the entries the dead leave behind are cleaned by the staleness rules.

#include "foundation/StatePaths.h"
#include "occupancy/GhostRegistry.h"
#include "persistence/JsonFile.h"
#include "support/ManualClock.h"
#include "support/TemporaryHome.h"

#include "HelperProcess.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <thread>

namespace ORVELA
{
namespace
{
    /** Reads both occupancy files without a lock until stopped, counting reads that found a file
        missing after it had existed, or holding anything but a JSON array. */
    class FileWatcher
    {
    public:
        explicit FileWatcher (std::vector<juce::File> filesToWatch)
            : files (std::move (filesToWatch))
        {
            thread = std::thread ([this] { run(); });
        }

        ~FileWatcher() { stop(); }

        void stop()
        {
            stopping = true;

            if (thread.joinable())
                thread.join();
        }

        std::atomic<int> reads{0}, badReads{0};

    private:
        void run()
        {
            std::vector<bool> seen (files.size(), false);

            while (! stopping)
            {
                for (size_t i = 0; i < files.size(); ++i)
                {
                    const auto exists = files[i].existsAsFile();

                    if (exists && ! readJsonFile (files[i]).isArray())
                        ++badReads;
                    else if (! exists && seen[i])
                        ++badReads;

                    seen[i] = seen[i] || exists;
                    ++reads;
                }
            }
        }

        std::vector<juce::File> files;
        std::atomic<bool> stopping{false};
        std::thread thread;
    };

    class KilledWritersTest : public ::testing::Test
    {
    protected:
        test::TemporaryHome home;
        juce::File stateFolder = home.stateFolder();
        StatePaths paths{stateFolder};
        juce::File signals = home.folder().getChildFile ("signals");
        int started = 0;

        void SetUp() override { ASSERT_TRUE (signals.createDirectory()); }

        /** A window process that claims, ghosts, hovers and releases at random without pause. */
        std::unique_ptr<test::HelperProcess> startHammer()
        {
            const auto index = juce::String (started++);
            return std::make_unique<test::HelperProcess> (
                juce::StringArray{"hammer", stateFolder.getFullPathName(), "local.orvela.hammer-" + index, "60",
                                  signals.getChildFile ("done-" + index).getFullPathName(),
                                  signals.getChildFile ("quit").getFullPathName()});
        }

        static void killAndReap (test::HelperProcess& helper)
        {
            helper.kill();
            helper.waitForExit(); // reaped: its pid no longer exists
        }

        std::unique_ptr<GhostRegistry> registryAt (test::ManualClock& clock)
        {
            RegistryEnvironment environment;
            environment.clock = &clock;
            environment.lockFolder = stateFolder.getChildFile ("Locks");
            return std::make_unique<GhostRegistry> ("local.orvela.survivor", paths.ghostOccupancyFile(),
                                                    paths.visibleOccupancyFile(), environment);
        }

        std::vector<OccupancyEntry> entriesOf (const juce::File& file) const
        {
            return occupancyEntriesFromVar (readJsonFile (file));
        }
    };
} // namespace

TEST_F (KilledWritersTest, FilesReadWholeWhileWritersDieMidWriteAndTheDeadAreCleanedUp)
{
    FileWatcher watcher ({paths.ghostOccupancyFile(), paths.visibleOccupancyFile()});
    std::vector<std::unique_ptr<test::HelperProcess>> hammers;

    for (int i = 0; i < 4; ++i)
        hammers.push_back (startHammer());

    ASSERT_TRUE (test::waitUntil ([&] { return paths.ghostOccupancyFile().existsAsFile(); }));

    // Kill one at a random moment of its storm of writes and start another, over and over.
    juce::Random random (7);

    for (int kill = 0; kill < 24; ++kill)
    {
        juce::Thread::sleep (10 + random.nextInt (60));
        auto& victim = hammers[(size_t) random.nextInt ((int) hammers.size())];
        ASSERT_TRUE (victim->isRunning());
        killAndReap (*victim);
        victim = startHammer();
    }

    for (auto& hammer : hammers)
        killAndReap (*hammer);

    watcher.stop();
    EXPECT_GT (watcher.reads.load(), 10) << "the reads must have met the writes; how many depends on the load";
    EXPECT_EQ (watcher.badReads.load(), 0) << "a file read as missing or not whole";

    // What the dead left behind: fresh entries stay until they are 3 s old, then the next write
    // by a living window cleans every one of them (their processes are gone).
    const auto leftGhosts = entriesOf (paths.ghostOccupancyFile());
    const auto leftClaims = entriesOf (paths.visibleOccupancyFile());
    ASSERT_FALSE (leftGhosts.empty());
    const auto times = [] (const std::vector<OccupancyEntry>& entries)
    {
        std::vector<double> t;
        for (const auto& e : entries)
            t.push_back (e.updatedAt);
        return t;
    };
    auto all = times (leftGhosts);
    const auto claimTimes = times (leftClaims);
    all.insert (all.end(), claimTimes.begin(), claimTimes.end());
    const auto oldest = *std::min_element (all.begin(), all.end());
    const auto newest = *std::max_element (all.begin(), all.end());

    test::ManualClock clock;
    clock.wallMs = (juce::int64) std::floor ((oldest + 2.9) * 1000.0);
    const auto survivor = registryAt (clock);
    survivor->claimVisible ({0, 0, 500, 520}, false);
    EXPECT_EQ (entriesOf (paths.ghostOccupancyFile()).size(), leftGhosts.size() + 1) << "cleaned before 3 s";
    EXPECT_EQ (entriesOf (paths.visibleOccupancyFile()).size(), leftClaims.size() + 1) << "cleaned before 3 s";

    clock.wallMs = (juce::int64) std::ceil ((newest + 3.1) * 1000.0);
    survivor->resetLastWriteTimes();
    survivor->heartbeat ({0, 0, 500, 520}, OccupancyKind::visible);
    const auto ghosts = entriesOf (paths.ghostOccupancyFile());
    const auto claims = entriesOf (paths.visibleOccupancyFile());
    ASSERT_EQ (ghosts.size(), 1u);
    ASSERT_EQ (claims.size(), 1u);
    EXPECT_EQ (ghosts[0].owner, "local.orvela.survivor");
    EXPECT_EQ (claims[0].owner, "local.orvela.survivor");
}

} // namespace ORVELA
