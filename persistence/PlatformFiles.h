#pragma once

#include <juce_core/juce_core.h>

#include <memory>

namespace ORVELA
{

/** What the state files need from the file system beyond JUCE: one file per platform
    (PlatformFiles_linux.cpp, PlatformFiles_windows.cpp) implements these. */

/** True when the path names a regular file (links followed): a device such as /dev/zero would
    never end, and opening a named pipe would wait for a writer. */
bool isRegularFile (const juce::File& file);

/** The regular file opened for reading, or nullptr. On Windows a file that another process is
    replacing or reading at that moment cannot be opened for a moment; it is tried again for some
    tens of milliseconds, never for a lasting error (access denied). */
std::unique_ptr<juce::FileInputStream> openRegularFileForReading (const juce::File& file);

/** Writes text into a fresh or truncated file without waiting for the disk. */
bool writeFileUnsynced (const juce::File& file, const juce::String& text);

/** Puts replacement in place of an existing regular file target by exchanging the two in one
    step, then deletes the old one. Readers see the old or the new file, as with replaceFile, but
    ext4 does not flush the new file to disk first, as it does when a rename replaces a file
    (which costs milliseconds). False, with nothing changed, when the target is no regular file or
    the file system (or platform) cannot exchange. */
bool exchangeIntoPlace (const juce::File& target, const juce::File& replacement);

/** Moves replacement over target in one step: a reader sees the old or the new file, never a
    missing one. juce::File::moveFileTo would delete the target first. On Windows a reader holding
    the target open makes the move fail for a moment; it is tried again for some tens of
    milliseconds, never for a lasting error (a target marked read-only). */
bool replaceFile (const juce::File& target, const juce::File& replacement);

/** An empty folder standing where a file belongs gives way to it, as it would to
    juce::File::moveFileTo, which deletes its target first; a rename cannot replace a folder.
    A folder with anything in it stays. */
void removeEmptyFolderAt (const juce::File& target);

/** What tells one state of a file from another without reading it. */
struct FileStatus
{
    bool exists = false;
    juce::uint64 device = 0, fileId = 0;                 // which file: device and inode (volume and index)
    juce::int64 size = 0, modifiedNs = 0, changedNs = 0; // nanoseconds since 1970

    bool operator== (const FileStatus& other) const
    {
        return exists == other.exists && device == other.device && fileId == other.fileId && size == other.size &&
               modifiedNs == other.modifiedNs && changedNs == other.changedNs;
    }
};

/** The file's status now; a missing file (or an empty path) gives a status that does not exist. */
FileStatus fileStatusOf (const juce::File& file);

/** Wall-clock nanoseconds since 1970, as file times are kept. */
juce::int64 wallClockNanoseconds();

} // namespace ORVELA
