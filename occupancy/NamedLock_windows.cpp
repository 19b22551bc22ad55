#include "occupancy/NamedLock.h"

#include "persistence/Folders.h"

#include <windows.h>

namespace ORVELA
{
namespace
{
    /** Opened without FILE_SHARE_DELETE: while any window holds the file open, nobody can delete
        or replace it, so every process locks the same file. */
    HANDLE openLockFile (const juce::File& file)
    {
        return ::CreateFileW (file.getFullPathName().toWideCharPointer(), GENERIC_READ | GENERIC_WRITE,
                              FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    }
} // namespace

bool NamedLock::openAndLock()
{
    // The folder lies in the user's own profile (%APPDATA%), which other users cannot write.
    if (! makeFolderWithParents (lockFile.getParentDirectory()))
        return false;

    if (handle == nullptr)
    {
        const auto opened = openLockFile (lockFile);

        if (opened == INVALID_HANDLE_VALUE)
            return false;

        handle = opened;
    }

    // Waits without limit. The system frees the lock of a process that dies; another open file
    // of the same lock, also in this process, waits like another process.
    OVERLAPPED firstByte{};

    if (::LockFileEx ((HANDLE) handle, LOCKFILE_EXCLUSIVE_LOCK, 0, 1, 0, &firstByte))
        return true;

    closeLockFile();
    return false;
}

bool NamedLock::unlock()
{
    OVERLAPPED firstByte{};
    return ::UnlockFileEx ((HANDLE) handle, 0, 1, 0, &firstByte) != 0;
}

void NamedLock::closeLockFile()
{
    if (handle != nullptr)
        ::CloseHandle ((HANDLE) handle);

    handle = nullptr;
}

} // namespace ORVELA
