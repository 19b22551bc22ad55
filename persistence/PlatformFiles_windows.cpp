#include "persistence/PlatformFiles.h"

#include "foundation/FileTime_windows.h"

#include <windows.h>

namespace ORVELA
{
namespace
{
    const wchar_t* pathOf (const juce::File& file) { return file.getFullPathName().toWideCharPointer(); }

    /** True for the errors a file shows while another process has it open or is replacing it.
        An access denied is lasting (a file marked read-only, or one its permissions keep from
        us); only replaceFile takes it as momentary, see there. */
    bool isSharingConflict (DWORD error) { return error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION; }

    bool isReadOnly (const juce::File& file)
    {
        const auto attributes = ::GetFileAttributesW (pathOf (file));
        return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) != 0;
    }

    /** A reader holds a state file open for well under a millisecond, and a replacement takes
        about as long; a file held for longer (a sync or virus-scanning tool, another program)
        fails the attempt rather than hold up the message thread and every process waiting on
        the lock held meanwhile. */
    constexpr juce::uint32 conflictPatienceMs = 40;

    /** Runs attempt until it succeeds, fails for a reason isMomentary does not accept, or the
        patience has run out. */
    template <typename Attempt, typename IsMomentary>
    bool retryingConflicts (Attempt&& attempt, IsMomentary&& isMomentary)
    {
        const auto giveUpAt = juce::Time::getMillisecondCounter() + conflictPatienceMs;

        for (;;)
        {
            if (attempt())
                return true;

            if (! isMomentary (::GetLastError()) || juce::Time::getMillisecondCounter() >= giveUpAt)
                return false;

            ::Sleep (1);
        }
    }

    /** Why the file cannot be opened for reading just now, as JUCE's reader would open it. */
    DWORD readingError (const juce::File& file)
    {
        const auto handle =
            ::CreateFileW (pathOf (file), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                           OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);

        if (handle == INVALID_HANDLE_VALUE)
            return ::GetLastError();

        ::CloseHandle (handle);
        return ERROR_SHARING_VIOLATION; // it opened now: whatever held it has just let go
    }
} // namespace

bool isRegularFile (const juce::File& file)
{
    const auto attributes = ::GetFileAttributesW (pathOf (file));
    return attributes != INVALID_FILE_ATTRIBUTES &&
           (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE)) == 0;
}

std::unique_ptr<juce::FileInputStream> openRegularFileForReading (const juce::File& file)
{
    std::unique_ptr<juce::FileInputStream> in;

    retryingConflicts (
        [&]
        {
            if (! isRegularFile (file))
            {
                ::SetLastError (ERROR_FILE_NOT_FOUND);
                return false;
            }

            in = std::make_unique<juce::FileInputStream> (file);

            if (! in->failedToOpen())
                return true;

            in.reset();
            ::SetLastError (readingError (file));
            return false;
        },
        isSharingConflict);

    return in;
}

bool writeFileUnsynced (const juce::File& file, const juce::String& text)
{
    const auto handle =
        ::CreateFileW (pathOf (file), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);

    if (handle == INVALID_HANDLE_VALUE)
        return false;

    const auto bytes = (DWORD) text.getNumBytesAsUTF8();
    DWORD written = 0;
    const auto wrote = ::WriteFile (handle, text.toRawUTF8(), bytes, &written, nullptr) != 0 && written == bytes;
    return ::CloseHandle (handle) != 0 && wrote;
}

bool exchangeIntoPlace (const juce::File&, const juce::File&) { return false; }

bool replaceFile (const juce::File& target, const juce::File& replacement)
{
    // Replacing a file that a reader holds open is refused with access denied; a target marked
    // read-only is refused the same way, for good.
    const auto isMomentary = [&] (DWORD error)
    { return isSharingConflict (error) || (error == ERROR_ACCESS_DENIED && ! isReadOnly (target)); };

    return retryingConflicts (
        [&] { return ::MoveFileExW (pathOf (replacement), pathOf (target), MOVEFILE_REPLACE_EXISTING) != 0; },
        isMomentary);
}

void removeEmptyFolderAt (const juce::File& target)
{
    const auto attributes = ::GetFileAttributesW (pathOf (target));

    // RemoveDirectory refuses a folder with anything in it.
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
        ::RemoveDirectoryW (pathOf (target));
}

FileStatus fileStatusOf (const juce::File& file)
{
    if (file.getFullPathName().isEmpty())
        return {};

    // Opened for its attributes only, sharing everything, so no writer or reader is held up.
    const auto handle =
        ::CreateFileW (pathOf (file), FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                       nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);

    if (handle == INVALID_HANDLE_VALUE)
        return {};

    BY_HANDLE_FILE_INFORMATION info{};
    FILE_BASIC_INFO basic{};
    const auto known = ::GetFileInformationByHandle (handle, &info) != 0;
    const auto changeTimeKnown = ::GetFileInformationByHandleEx (handle, FileBasicInfo, &basic, sizeof (basic)) != 0;
    ::CloseHandle (handle);

    if (! known)
        return {};

    const auto modified = nanosecondsSince1970 (info.ftLastWriteTime);
    return {true,
            (juce::uint64) info.dwVolumeSerialNumber,
            ((juce::uint64) info.nFileIndexHigh << 32) | info.nFileIndexLow,
            (juce::int64) (((juce::uint64) info.nFileSizeHigh << 32) | info.nFileSizeLow),
            modified,
            changeTimeKnown ? nanosecondsSince1970 ((juce::int64) basic.ChangeTime.QuadPart) : modified};
}

juce::int64 wallClockNanoseconds()
{
    FILETIME now{};
    ::GetSystemTimePreciseAsFileTime (&now);
    return nanosecondsSince1970 (now);
}

} // namespace ORVELA
