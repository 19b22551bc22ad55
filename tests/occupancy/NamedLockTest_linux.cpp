/*
 * Exercises NamedLock on the real Linux file system: stat reads the mode of its folder, a second
 * descriptor probes its lock file, and a helper process holds a JUCE lock of the same name. Every
 * test makes its own NamedLock from the fixture's name, and each hold it gets has to end in exit()
 * before the next enter().
 */
#include "HelperProcess.h"
#include "NamedLockFixture.h"

#include <atomic>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace ORVELA
{
namespace
{
    class NamedLockLinuxTest : public test::NamedLockFixture
    {
    protected:
        // Keeps the nine permission bits and drops the file type. A failed stat gives -1, which
        // equals no mode, so a missing folder fails the comparison.
        static int modeOf (const juce::File& f)
        {
            struct stat info
            {
            };
            return ::stat (f.getFullPathName().toRawUTF8(), &info) == 0 ? (int) (info.st_mode & 0777) : -1;
        }
    };
} // namespace

TEST_F (NamedLockLinuxTest, LivesInAPrivateFolderOfTheUsersStateFolder)
{
    NamedLock lock (name);

    EXPECT_EQ (folder, home.stateFolder().getChildFile ("Locks"));
    ASSERT_TRUE (lock.enter());
    EXPECT_EQ (lock.getLockFile().getParentDirectory(), folder);
    EXPECT_EQ (modeOf (folder), 0700);
    lock.exit();

    // A folder someone opened up is closed again before it is used.
    ASSERT_EQ (::chmod (folder.getFullPathName().toRawUTF8(), 0777), 0);
    ASSERT_TRUE (lock.enter());
    EXPECT_EQ (modeOf (folder), 0700);
    lock.exit();
}

TEST_F (NamedLockLinuxTest, AHoldAfterTheLockFileWasReplacedLocksTheFileNowInPlace)
{
    NamedLock lock (name);
    ASSERT_TRUE (lock.enter());
    lock.exit();

    // The descriptor kept from the first hold names a file no one else can find any more.
    ASSERT_TRUE (lock.getLockFile().deleteFile());
    ASSERT_TRUE (lock.enter());
    ASSERT_TRUE (lock.getLockFile().existsAsFile());

    // An flock belongs to one open of the file, so this second open conflicts with the lock's own
    // descriptor even inside one process.
    const auto descriptor = ::open (lock.getLockFile().getFullPathName().toRawUTF8(), O_RDWR | O_CLOEXEC);
    ASSERT_GE (descriptor, 0);
    EXPECT_NE (::flock (descriptor, LOCK_EX | LOCK_NB), 0) << "the lock file in place is not held";
    lock.exit();
    EXPECT_EQ (::flock (descriptor, LOCK_EX | LOCK_NB), 0) << "released by exit()";
    ::close (descriptor);
}

TEST_F (NamedLockLinuxTest, AJuceLockOfTheSameNameInTheSharedTempFolderDoesNotBlock)
{
    const auto ready = home.folder().getChildFile ("held");
    test::HelperProcess holder ({"hold-juce", name, ready.getFullPathName()});
    ASSERT_TRUE (test::waitUntil ([&] { return ready.exists(); }));

    NamedLock lock (name);
    std::atomic<bool> entered{false};
    std::thread waiter ([&] { entered = lock.enter(); });

    const auto enteredInTime = test::waitUntil ([&] { return entered.load(); }, 5000);
    // Must come before join(): if enter() is waiting for the helper, only the helper's end lets
    // the thread finish.
    holder.kill();
    waiter.join();
    EXPECT_TRUE (enteredInTime);

    // Asks the flag, not enteredInTime, because enter() may have succeeded after the time limit.
    if (entered)
        lock.exit();

    for (const auto* tempFolder : {"/var/tmp", "/tmp"})
        juce::File (tempFolder).getChildFile (name).deleteFile();
}

} // namespace ORVELA
