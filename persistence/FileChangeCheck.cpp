#include "persistence/FileChangeCheck.h"

#include <sys/stat.h>
#include <time.h>

namespace ORVELA
{
namespace
{
    juce::int64 nanoseconds (const struct timespec& t) { return (juce::int64) t.tv_sec * 1'000'000'000 + t.tv_nsec; }

    juce::int64 realWallClockNanoseconds()
    {
        struct timespec t
        {
        };
        ::clock_gettime (CLOCK_REALTIME, &t);
        return nanoseconds (t);
    }
} // namespace

bool FileChangeCheck::Status::operator== (const Status& other) const
{
    return exists == other.exists && device == other.device && inode == other.inode && size == other.size &&
           modifiedNs == other.modifiedNs && changedNs == other.changedNs;
}

FileChangeCheck::FileChangeCheck (WallClock clock)
    : wallClock (clock ? std::move (clock) : WallClock (realWallClockNanoseconds))
{
}

bool FileChangeCheck::isUnchanged (const juce::File& file) const { return settled && statusOf (file) == status; }

void FileChangeCheck::remember (const juce::File& file)
{
    status = statusOf (file);

    // Times at or after the moment of looking (a clock that stepped back) never settle. A file
    // system that keeps whole seconds only (no fraction in the time) needs a longer wait.
    const auto keepsWholeSeconds = status.modifiedNs % 1'000'000'000 == 0;
    const auto settledBefore =
        wallClock() - (keepsWholeSeconds ? settledAfterNanosecondsInWholeSeconds : settledAfterNanoseconds);
    settled = ! status.exists || (status.modifiedNs < settledBefore && status.changedNs < settledBefore);
}

FileChangeCheck::Status FileChangeCheck::statusOf (const juce::File& file)
{
    struct stat info
    {
    };

    if (file.getFullPathName().isEmpty() || ::stat (file.getFullPathName().toRawUTF8(), &info) != 0)
        return {};

    return {true,
            (juce::uint64) info.st_dev,
            (juce::uint64) info.st_ino,
            (juce::int64) info.st_size,
            nanoseconds (info.st_mtim),
            nanoseconds (info.st_ctim)};
}

} // namespace ORVELA
