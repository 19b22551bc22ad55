#include "occupancy/NamedLock.h"

#include "persistence/Folders.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace ORVELA
{
namespace
{
    /** Makes the folder (and its parents) if needed and keeps it private to this user: a lock
        folder others can write would let them take or block our locks. */
    bool preparePrivateFolder (const juce::File& folder)
    {
        const auto path = folder.getFullPathName().toRawUTF8();
        struct stat info
        {
        };

        if (::lstat (path, &info) != 0)
        {
            if (! makeFolderWithParents (folder.getParentDirectory()))
                return false;

            if ((::mkdir (path, 0700) != 0 && errno != EEXIST) || ::lstat (path, &info) != 0)
                return false;
        }

        if (! S_ISDIR (info.st_mode) || info.st_uid != ::geteuid())
            return false;

        return (info.st_mode & 0077) == 0 || ::chmod (path, 0700) == 0;
    }

    int openLockFile (const juce::File& file)
    {
        int descriptor;

        do
            descriptor = ::open (file.getFullPathName().toRawUTF8(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
        while (descriptor < 0 && errno == EINTR);

        return descriptor;
    }

    bool applyFlock (int descriptor, int operation)
    {
        int result;

        do
            result = ::flock (descriptor, operation);
        while (result != 0 && errno == EINTR);

        return result == 0;
    }

    /** Device and inode of the file at path, or of an open descriptor (path empty). */
    std::pair<juce::uint64, juce::uint64> fileIdentity (const char* path, int descriptor = -1)
    {
        struct stat info
        {
        };

        if ((path != nullptr ? ::stat (path, &info) : ::fstat (descriptor, &info)) != 0)
            return {0, 0};

        return {(juce::uint64) info.st_dev, (juce::uint64) info.st_ino};
    }
} // namespace

bool NamedLock::unlock() { return applyFlock (descriptor, LOCK_UN); }

void NamedLock::closeLockFile()
{
    if (descriptor >= 0)
        ::close (descriptor);

    descriptor = -1;
}

bool NamedLock::openAndLock()
{
    // Someone may have opened the folder up since the last hold.
    if (! preparePrivateFolder (lockFile.getParentDirectory()))
        return false;

    // A descriptor of our own, kept between holds: flock excludes other descriptors, also in
    // this process. Opened again when the lock file was replaced while we did not hold it.
    for (auto attempt = 0; attempt < 2; ++attempt)
    {
        if (descriptor < 0)
        {
            descriptor = openLockFile (lockFile);

            if (descriptor < 0)
                return false;

            openedFile = fileIdentity (nullptr, descriptor);
        }

        if (! applyFlock (descriptor, LOCK_EX))
        {
            closeLockFile();
            return false;
        }

        // A lock file deleted or replaced meanwhile would be locked by us alone while others
        // lock the one now in its place.
        if (fileIdentity (lockFile.getFullPathName().toRawUTF8()) == openedFile)
            return true;

        closeLockFile(); // also releases the flock on the file no longer in place
    }

    return false;
}

} // namespace ORVELA
