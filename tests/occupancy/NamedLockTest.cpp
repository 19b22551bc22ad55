/*
 * Checks a named lock at three distances: within one object, between two objects of one process,
 * and between processes run through the helper program. Tests that expect enter() to block call it
 * on a second thread and watch an atomic flag, so the main thread stays free to release the lock.
 */
#include "HelperProcess.h"
#include "NamedLockFixture.h"

#include <atomic>
#include <thread>

namespace ORVELA
{
namespace
{
    using NamedLockTest = test::NamedLockFixture;
} // namespace

TEST_F (NamedLockTest, FailsWithoutWaitingWhenNoLockFileCanBeMade)
{
    const auto blocker = home.folder().getChildFile ("plain-file");
    ASSERT_TRUE (blocker.replaceWithText ("x"));

    // The folder would have to lie beneath a plain file, so enter() must return false instead of
    // waiting, and a scoped hold must report the same.
    NamedLock underAFile (name, blocker.getChildFile ("Locks"));
    EXPECT_FALSE (underAFile.enter());
    EXPECT_FALSE (underAFile.isLocked());

    NamedLock::ScopedHold hold (underAFile);
    EXPECT_FALSE (hold.isLocked());
}

TEST_F (NamedLockTest, OneObjectIsReentrantAndReleasesOnTheLastExit)
{
    NamedLock lock (name);
    NamedLock other (name);

    ASSERT_TRUE (lock.enter());
    ASSERT_TRUE (lock.enter());
    // Two enters need two exits: after this one the count is still one and the lock stays held.
    lock.exit();
    EXPECT_TRUE (lock.isLocked());
    lock.exit();
    EXPECT_FALSE (lock.isLocked());

    // Free again: another object takes it at once.
    ASSERT_TRUE (other.enter());
    other.exit();
}

TEST_F (NamedLockTest, TwoObjectsInOneProcessExcludeEachOther)
{
    NamedLock first (name);
    NamedLock second (name);
    std::atomic<bool> secondHolds{false};

    ASSERT_TRUE (first.enter());

    std::thread waiter (
        [&]
        {
            if (second.enter())
            {
                secondHolds = true;
                second.exit();
            }
        });

    juce::Thread::sleep (100);
    EXPECT_FALSE (secondHolds.load()) << "the second object entered while the first held the lock";

    // This must come before the join, since the waiter cannot finish while first holds the lock.
    first.exit();
    EXPECT_TRUE (test::waitUntil ([&] { return secondHolds.load(); }));
    waiter.join();
}

TEST_F (NamedLockTest, ProcessesExcludeEachOther)
{
    const auto counter = home.folder().getChildFile ("counter.txt");
    ASSERT_TRUE (counter.replaceWithText ("0"));
    constexpr int processes = 3, iterations = 150;

    std::vector<std::unique_ptr<test::HelperProcess>> helpers;

    for (int i = 0; i < processes; ++i)
        helpers.push_back (std::make_unique<test::HelperProcess> (juce::StringArray{
            "count", folder.getFullPathName(), name, counter.getFullPathName(), juce::String (iterations)}));

    for (auto& helper : helpers)
        EXPECT_EQ (helper->waitForExit(), 0);

    // Three processes adding 150 each give 450; a single update lost to overlapping access would
    // leave less.
    EXPECT_EQ (counter.loadFileAsString().getIntValue(), processes * iterations);
}

TEST_F (NamedLockTest, ALockHeldByAProcessThatDiesIsFreeAgain)
{
    const auto ready = home.folder().getChildFile ("held");
    test::HelperProcess holder ({"hold", folder.getFullPathName(), name, ready.getFullPathName()});
    // The file appears once the helper holds the lock; starting the waiter earlier could let it
    // enter first.
    ASSERT_TRUE (test::waitUntil ([&] { return ready.exists(); }));

    NamedLock lock (name);
    std::atomic<bool> entered{false};
    std::thread waiter ([&] { entered = lock.enter(); });

    juce::Thread::sleep (100);
    EXPECT_FALSE (entered.load()) << "entered while another process held the lock";

    holder.kill();
    EXPECT_TRUE (test::waitUntil ([&] { return entered.load(); }));
    waiter.join();
    lock.exit();
}

} // namespace ORVELA
