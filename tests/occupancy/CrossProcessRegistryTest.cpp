/*
 * Runs several helper processes against one temporary state folder and checks that the occupancy
 * files they share stay consistent. The test and its helpers coordinate through marker files in a
 * signals folder: helpers create files to report progress, and the test creates files to let them
 * go on or quit. File contents are checked while the helpers are still running, and in the first
 * test again after they have exited. In that test a thread also keeps reading the files without a
 * lock, to catch a moment when one is missing or unreadable.
 */
#include "foundation/StatePaths.h"
#include "occupancy/GhostRegistry.h"
#include "persistence/JsonFile.h"
#include "support/TemporaryHome.h"

#include "HelperProcess.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iostream>
#include <thread>

namespace ORVELA
{
namespace
{
    class CrossProcessRegistryTest : public ::testing::Test
    {
    protected:
        // Declared first because the members below are initialised from it, in declaration order.
        test::TemporaryHome home;
        juce::File stateFolder = home.stateFolder();
        StatePaths paths{stateFolder};
        juce::File signals = home.folder().getChildFile ("signals");

        void SetUp() override { ASSERT_TRUE (signals.createDirectory()); }

        juce::File signal (const juce::String& name) const { return signals.getChildFile (name); }

        /** Entries of a file read without its lock, as any reader may. */
        static std::vector<OccupancyEntry> entriesOf (const juce::File& file)
        {
            return occupancyEntriesFromVar (readJsonFile (file));
        }

        static int countOwner (const std::vector<OccupancyEntry>& entries, const juce::String& owner)
        {
            return (int) std::count_if (entries.begin(), entries.end(),
                                        [&] (const auto& e) { return e.owner == owner; });
        }
    };

    /** Reads both files over and over without any lock until stopped, counting reads that found
        a file missing after it had existed, or holding anything but a JSON array. */
    class UnlockedReader
    {
    public:
        // The thread starts running during construction, so it has to stay the last member: the
        // file list, the counters and the stop flag must be initialised before it uses them.
        explicit UnlockedReader (std::vector<juce::File> filesToRead)
            : files (std::move (filesToRead))
            , thread ([this] { run(); })
        {
        }

        // A failed ASSERT returns from the test early, and destroying a thread that is still
        // joinable would terminate the program.
        ~UnlockedReader() { stop(); }

        void stop()
        {
            // Can be called twice, explicitly and from the destructor: after the first join the
            // thread is no longer joinable.
            stopping = true;

            if (thread.joinable())
                thread.join();
        }

        // Plain ints written by the thread, so they may be read only after stop() has joined it.
        int reads = 0;
        int badReads = 0;

    private:
        void run()
        {
            // Remembers per file whether it has existed, so that absence before its first creation
            // is not counted as bad.
            std::vector<bool> seen (files.size(), false);

            while (! stopping)
            {
                for (size_t i = 0; i < files.size(); ++i)
                {
                    if (! files[i].existsAsFile())
                    {
                        badReads += seen[i] ? 1 : 0;
                        continue;
                    }

                    seen[i] = true;
                    ++reads;
                    // A file that vanishes between the existence check and this read, or is caught
                    // half written, does not give an array and counts as bad.
                    badReads += readJsonFile (files[i]).isArray() ? 0 : 1;
                }
            }
        }

        std::vector<juce::File> files;
        std::atomic<bool> stopping{false};
        std::thread thread;
    };
} // namespace

TEST_F (CrossProcessRegistryTest, ConcurrentWritersNeverLoseEntriesOrLeaveABrokenFile)
{
    constexpr int processes = 4;
    std::vector<std::unique_ptr<test::HelperProcess>> helpers;
    juce::StringArray owners;
    // Started before the first helper, so it is already reading while they begin to write.
    UnlockedReader reader ({paths.ghostOccupancyFile(), paths.visibleOccupancyFile()});

    for (int i = 0; i < processes; ++i)
    {
        // The owner ids are made here and handed to the helpers, so that their entries can be
        // recognised in the files later.
        owners.add (GhostRegistry::makeOwnerId ("local.orvela.hammer" + juce::String (i)));
        helpers.push_back (std::make_unique<test::HelperProcess> (juce::StringArray{
            "hammer", stateFolder.getFullPathName(), owners[i], "3",
            signal ("done-" + juce::String (i)).getFullPathName(), signal ("quit").getFullPathName()}));
        ASSERT_TRUE (helpers.back()->started);
    }

    // Only the existence of each done file is awaited, yet its content is read below, so a
    // helper's report has to be complete once the file appears.
    ASSERT_TRUE (test::waitUntil (
        [&]
        {
            for (int i = 0; i < processes; ++i)
                if (! signal ("done-" + juce::String (i)).exists())
                    return false;
            return true;
        },
        20000));

    // Joins the thread, which makes the counters below safe to read.
    reader.stop();
    EXPECT_GT (reader.reads, 0);
    EXPECT_EQ (reader.badReads, 0) << "a reader saw a missing or half-written file";

    // Every helper still runs as a full-size window, heartbeating: one entry of each in each file.
    const auto ghostEntries = entriesOf (paths.ghostOccupancyFile());
    const auto visibleEntries = entriesOf (paths.visibleOccupancyFile());
    EXPECT_EQ (ghostEntries.size(), (size_t) processes);
    EXPECT_EQ (visibleEntries.size(), (size_t) processes);

    for (int i = 0; i < processes; ++i)
    {
        // "<operations> <violations> <agedOut> <lockFailures>", then what each finding was.
        const auto report = signal ("done-" + juce::String (i)).loadFileAsString();
        // For a first line of "50 0 1 0" the helper made 50 operations, found no violations, aged
        // out once and had no lock failure. An empty report gives 0 for each count and so fails
        // the check on operations.
        const auto counts = juce::StringArray::fromTokens (report.upToFirstOccurrenceOf ("\n", false, false), " ", "");
        const auto findings = report.fromFirstOccurrenceOf ("\n", false, false);
        // Enough to have raced the others; how many fit in the time depends on the machine's load.
        EXPECT_GT (counts[0].getIntValue(), 10) << "operations of helper " << i;
        EXPECT_EQ (counts[1].getIntValue(), 0) << "helper " << i << " found its entries lost or duplicated:\n"
                                               << findings;
        EXPECT_EQ (counts[3].getIntValue(), 0) << "helper " << i << " could not enter a lock:\n" << findings;

        // Ageing out is printed but does not fail the test, since it can come from a loaded
        // machine.
        if (counts[2].getIntValue() > 0)
            std::cout << "helper " << i << ": its ghost entry aged out " << counts[2]
                      << " times while it was starved\n";

        // Together with the totals above, one entry per owner rules out duplicates and strangers.
        EXPECT_EQ (countOwner (ghostEntries, owners[i]), 1) << owners[i];
        EXPECT_EQ (countOwner (visibleEntries, owners[i]), 1) << owners[i];
    }

    // One file releases all helpers. It must come after the entry checks, because the files are
    // expected to be empty once they have quit.
    ASSERT_TRUE (signal ("quit").create());

    for (auto& helper : helpers)
        EXPECT_EQ (helper->waitForExit(), 0);

    // The files remain as empty arrays rather than being deleted, and no temporary file may be
    // left beside them.
    EXPECT_EQ (paths.ghostOccupancyFile().loadFileAsString(), "[]");
    EXPECT_EQ (paths.visibleOccupancyFile().loadFileAsString(), "[]");
    EXPECT_TRUE (paths.ghostLayoutFolder().findChildFiles (juce::File::findFiles, false, "*.tmp-*").isEmpty());
}

TEST_F (CrossProcessRegistryTest, OfSimultaneousHoverClaimsExactlyOneSucceeds)
{
    constexpr int processes = 5, rounds = 2;

    for (int round = 0; round < rounds; ++round)
    {
        // The signals folder is kept between rounds, so without a prefix the second round would
        // find the first round's "go" and start at once.
        const auto prefix = "round" + juce::String (round) + "-";
        std::vector<std::unique_ptr<test::HelperProcess>> helpers;

        for (int i = 0; i < processes; ++i)
            helpers.push_back (std::make_unique<test::HelperProcess> (juce::StringArray{
                "hover", stateFolder.getFullPathName(), GhostRegistry::makeOwnerId ("local.orvela.hover"),
                signal (prefix + "ready-" + juce::String (i)).getFullPathName(),
                signal (prefix + "go").getFullPathName(),
                signal (prefix + "result-" + juce::String (i)).getFullPathName(),
                signal (prefix + "quit").getFullPathName()}));

        const auto allExist = [&] (const juce::String& what)
        {
            // The text is captured by copy because the returned check outlives this call and its
            // parameter.
            return [&, what]
            {
                for (int i = 0; i < processes; ++i)
                    if (! signal (prefix + what + juce::String (i)).exists())
                        return false;
                return true;
            };
        };

        // Waiting until all helpers are ready before giving "go" makes their claims compete;
        // otherwise an early one could be done before a late one had started.
        ASSERT_TRUE (test::waitUntil (allExist ("ready-")));
        ASSERT_TRUE (signal (prefix + "go").create());
        ASSERT_TRUE (test::waitUntil (allExist ("result-")));

        int successes = 0;

        // Each result file holds a number, so the sum is 1 when one helper wrote 1 and the other
        // four wrote 0. A missing or empty file adds 0.
        for (int i = 0; i < processes; ++i)
            successes += signal (prefix + "result-" + juce::String (i)).loadFileAsString().getIntValue();

        EXPECT_EQ (successes, 1) << "round " << round;
        // Checked before "quit", while the winner still holds its claim.
        EXPECT_EQ (entriesOf (paths.visibleOccupancyFile()).size(), 1u) << "round " << round;

        ASSERT_TRUE (signal (prefix + "quit").create());

        // All helpers of this round have to exit before the next begins, so that no old claim can
        // decide it.
        for (auto& helper : helpers)
            EXPECT_EQ (helper->waitForExit(), 0);
    }
}

} // namespace ORVELA
