#include "occupancy/NamedLock.h"
#include "support/TemporaryHome.h"

#include <gtest/gtest.h>

#include <windows.h>

namespace ORVELA
{

TEST (NamedLockWindowsTest, TheLockFileInTheUsersStateFolderCannotBeReplacedWhileOpen)
{
    test::TemporaryHome home;
    NamedLock lock ("ORVELA-Test-Lock-" + juce::Uuid().toString());

    EXPECT_EQ (NamedLock::defaultFolder(), home.stateFolder().getChildFile ("Locks"));
    ASSERT_TRUE (lock.enter());
    lock.exit();

    // Every process must lock the same file: while one has it open, nobody deletes or replaces it.
    const auto path = lock.getLockFile().getFullPathName();
    EXPECT_FALSE (::DeleteFileW (path.toWideCharPointer()));
    const auto other = home.folder().getChildFile ("other.lock");
    ASSERT_TRUE (other.replaceWithText ("x"));
    EXPECT_FALSE (::MoveFileExW (other.getFullPathName().toWideCharPointer(), path.toWideCharPointer(),
                                 MOVEFILE_REPLACE_EXISTING));
    EXPECT_TRUE (lock.getLockFile().existsAsFile());
}

} // namespace ORVELA
