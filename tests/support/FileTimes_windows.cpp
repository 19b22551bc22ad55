/*
 * Sets a file's modification time through a handle opened only for writing attributes.
 */
#include "support/FileTimes.h"

#include "foundation/FileTime_windows.h"

#include <windows.h>

namespace ORVELA::test
{

bool setModificationTime (const juce::File& file, juce::int64 nanosecondsSince1970)
{
    // FILETIME counts 100-nanosecond steps from 1601, so 250 ns becomes 2 steps plus the offset,
    // split into low and high halves.
    const auto steps = (juce::uint64) (nanosecondsSince1970 / 100 + fileTimeStepsFrom1601To1970);
    const FILETIME modified{(DWORD) steps, (DWORD) (steps >> 32)};

    const auto handle = ::CreateFileW (file.getFullPathName().toWideCharPointer(), FILE_WRITE_ATTRIBUTES,
                                       FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                       FILE_ATTRIBUTE_NORMAL, nullptr);

    if (handle == INVALID_HANDLE_VALUE)
        return false;

    const auto set = ::SetFileTime (handle, nullptr, nullptr, &modified) != 0;
    return ::CloseHandle (handle) != 0 && set;
}

} // namespace ORVELA::test
