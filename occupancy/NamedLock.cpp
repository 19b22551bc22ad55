#include "occupancy/NamedLock.h"

#include "app/StatePaths.h"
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
    juce::String lockFileNameFor (const juce::String& name)
    {
        const auto safeName =
            name.retainCharacters ("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789-_.")
                .trimCharactersAtStart (".");
        return (safeName.isEmpty() ? juce::String ("unnamed") : safeName) + ".lock";
    }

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

    bool lockExclusively (int descriptor)
    {
        int result;

        do
            result = ::flock (descriptor, LOCK_EX);
        while (result != 0 && errno == EINTR);

        return result == 0;
    }
} // namespace

NamedLock::NamedLock (const juce::String& lockName, const juce::File& folder)
    : name (lockName)
    , lockFile (folder.getChildFile (lockFileNameFor (lockName)))
{
}

NamedLock::NamedLock (const juce::String& lockName)
    : NamedLock (lockName, defaultFolder())
{
}

NamedLock::~NamedLock()
{
    if (descriptor >= 0)
        ::close (descriptor);
}

juce::File NamedLock::defaultFolder() { return StatePaths::forCurrentUser().root.getChildFile ("Locks"); }

bool NamedLock::enter()
{
    if (depth == 0 && ! openAndLock())
        return false;

    ++depth;
    return true;
}

void NamedLock::exit()
{
    jassert (depth > 0); // more exits than enters

    if (depth == 0 || --depth > 0)
        return;

    // Closing our own descriptor releases the flock.
    ::close (descriptor);
    descriptor = -1;
}

bool NamedLock::openAndLock()
{
    if (! preparePrivateFolder (lockFile.getParentDirectory()))
        return false;

    // A descriptor of our own per hold: flock excludes other descriptors, also in this process.
    descriptor = openLockFile (lockFile);

    if (descriptor < 0)
        return false;

    if (lockExclusively (descriptor))
        return true;

    ::close (descriptor);
    descriptor = -1;
    return false;
}

} // namespace ORVELA
