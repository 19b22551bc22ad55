/*
 * Carries out the state files' file operations with POSIX and Linux calls, each tried without a
 * retry delay and reporting failure through its return value. A transient write goes through
 * writeFileUnsynced and exchangeIntoPlace; when the exchange is refused, writeJsonFileAtomically
 * goes on to removeEmptyFolderAt and replaceFile. Both files must lie on one file system, since
 * neither kind of rename crosses into another.
 */
#include "persistence/PlatformFiles.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

namespace ORVELA
{
namespace
{
    // The cast comes before the multiplication, so it runs in 64 bits: 2 s and 5 ns give
    // 2000000005.
    juce::int64 nanoseconds (const struct timespec& t) { return (juce::int64) t.tv_sec * 1'000'000'000 + t.tv_nsec; }
} // namespace

bool isRegularFile (const juce::File& file)
{
    struct stat info
    {
    };
    return ::stat (file.getFullPathName().toRawUTF8(), &info) == 0 && S_ISREG (info.st_mode);
}

std::unique_ptr<juce::FileInputStream> openRegularFileForReading (const juce::File& file)
{
    if (! isRegularFile (file))
        return nullptr;

    auto in = std::make_unique<juce::FileInputStream> (file);
    return in->failedToOpen() ? nullptr : std::move (in);
}

bool writeFileUnsynced (const juce::File& file, const juce::String& text)
{
    const auto descriptor = ::open (file.getFullPathName().toRawUTF8(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);

    if (descriptor < 0)
        return false;

    const auto* data = text.toRawUTF8();
    auto remaining = text.getNumBytesAsUTF8();

    while (remaining > 0)
    {
        // A write may take only part of the data: if 100 of 300 bytes go out, the next round
        // starts at byte 100 with 200 remaining.
        const auto written = ::write (descriptor, data, remaining);

        if (written < 0 && errno == EINTR)
            continue;

        if (written <= 0)
            break;

        data += written;
        remaining -= (size_t) written;
    }

    // Closing comes first in the condition, so the descriptor is released even after a failed
    // write.
    return ::close (descriptor) == 0 && remaining == 0;
}

bool exchangeIntoPlace (const juce::File& target, const juce::File& replacement)
{
    const auto targetPath = target.getFullPathName().toRawUTF8();
    const auto replacementPath = replacement.getFullPathName().toRawUTF8();
    struct stat info
    {
    };

    // lstat does not follow links, so a symbolic link is refused here; replaceFile would then
    // replace the link itself.
    if (::lstat (targetPath, &info) != 0 || ! S_ISREG (info.st_mode))
        return false;

    if (::renameat2 (AT_FDCWD, replacementPath, AT_FDCWD, targetPath, RENAME_EXCHANGE) != 0)
        return false;

    ::unlink (replacementPath); // now the old file
    return true;
}

bool replaceFile (const juce::File& target, const juce::File& replacement)
{
    return std::rename (replacement.getFullPathName().toRawUTF8(), target.getFullPathName().toRawUTF8()) == 0;
}

void removeEmptyFolderAt (const juce::File& target)
{
    const auto path = target.getFullPathName().toRawUTF8();
    struct stat info
    {
    };

    // rmdir refuses a folder with anything in it.
    if (::lstat (path, &info) == 0 && S_ISDIR (info.st_mode))
        ::rmdir (path);
}

FileStatus fileStatusOf (const juce::File& file)
{
    struct stat info
    {
    };

    if (file.getFullPathName().isEmpty() || ::stat (file.getFullPathName().toRawUTF8(), &info) != 0)
        return {};

    // The values follow FileStatus' field order. The change time also moves when a file's size and
    // modification time are kept.
    return {true,
            (juce::uint64) info.st_dev,
            (juce::uint64) info.st_ino,
            (juce::int64) info.st_size,
            nanoseconds (info.st_mtim),
            nanoseconds (info.st_ctim)};
}

juce::int64 wallClockNanoseconds()
{
    struct timespec t
    {
    };
    ::clock_gettime (CLOCK_REALTIME, &t);
    return nanoseconds (t);
}

} // namespace ORVELA
