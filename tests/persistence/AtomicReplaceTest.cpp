#include "persistence/JsonFile.h"
#include "support/TemporaryHome.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace ORVELA
{
namespace
{
    juce::var numbered (int n)
    {
        auto* object = new juce::DynamicObject();
        object->setProperty ("n", n);
        object->setProperty ("padding", juce::String::repeatedString ("x", 2000)); // more than one read
        return juce::var (object);
    }

    class AtomicReplaceTest : public ::testing::TestWithParam<WriteDurability>
    {
    protected:
        test::TemporaryHome home;
        juce::File target = home.folder().getChildFile ("shared.json");
        juce::File temporary = home.folder().getChildFile ("shared.json.tmp");
    };
} // namespace

// Other processes read the shared files while one rewrites them: each read must give one whole
// file, the old or the new, never nothing (which a reader would take for a missing file).
TEST_P (AtomicReplaceTest, ReadersDuringRewritesGetTheOldOrTheNewFile)
{
    ASSERT_TRUE (writeJsonFileAtomically (target, temporary, numbered (0), GetParam()));
    std::atomic<bool> writing{true}, reading{false};
    std::atomic<int> failedWrites{0};

    std::thread writer (
        [&]
        {
            // The rewrites begin once the reader reads, so that reads and rewrites overlap.
            while (! reading)
                std::this_thread::yield();

            for (int n = 1; n <= 200; ++n)
                if (! writeJsonFileAtomically (target, temporary, numbered (n), GetParam()))
                    ++failedWrites;

            writing = false;
        });

    int reads = 0, wholeReads = 0, lastSeen = 0;
    bool inOrder = true;

    while (writing)
    {
        const auto value = readJsonFile (target);
        ++reads;
        reading = true;

        if (value.hasProperty ("n") && value["padding"].toString().length() == 2000)
        {
            ++wholeReads;
            inOrder = inOrder && (int) value["n"] >= lastSeen;
            lastSeen = (int) value["n"];
        }

        // Readers come and go (each window reads the shared files a few times a second); one that
        // never let go would keep a Windows writer out for good.
        std::this_thread::sleep_for (std::chrono::milliseconds (5));
    }

    writer.join();
    EXPECT_GT (reads, 1) << "reads overlapped the rewrites";
    EXPECT_EQ (failedWrites.load(), 0);
    EXPECT_EQ (wholeReads, reads);
    EXPECT_TRUE (inOrder);
    EXPECT_EQ ((int) readJsonFile (target)["n"], 200);
}

// A reader may hold the file open for a moment (JUCE's own streams do not let others replace it
// meanwhile on Windows): the rewrite waits for it instead of failing.
TEST_P (AtomicReplaceTest, ARewriteOutlastsAReaderHoldingTheFileOpen)
{
    ASSERT_TRUE (writeJsonFileAtomically (target, temporary, numbered (1), GetParam()));
    auto reader = std::make_unique<juce::FileInputStream> (target);
    ASSERT_TRUE (reader->openedOk());

    std::thread closer (
        [&]
        {
            juce::Thread::sleep (10);
            reader.reset();
        });

    EXPECT_TRUE (writeJsonFileAtomically (target, temporary, numbered (2), GetParam()));
    closer.join();
    EXPECT_EQ ((int) readJsonFile (target)["n"], 2);
    EXPECT_FALSE (temporary.exists());
}

INSTANTIATE_TEST_SUITE_P (BothDurabilities, AtomicReplaceTest,
                          ::testing::Values (WriteDurability::synced, WriteDurability::transient));

} // namespace ORVELA
