#include "persistence/JsonFile.h"

#include "persistence/JsonText.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <fcntl.h>
#include <limits>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace ORVELA
{
namespace
{
    int saturateToInt (double value)
    {
        if (std::isnan (value))
            return 0;

        constexpr auto lowest = (double) std::numeric_limits<int>::min();
        constexpr auto highest = (double) std::numeric_limits<int>::max();
        return (int) juce::jlimit (lowest, highest, std::trunc (value));
    }

    bool writeTextFile (const juce::File& file, const juce::String& text)
    {
        juce::FileOutputStream out (file);

        if (out.failedToOpen())
            return false;

        out.setPosition (0);
        out.truncate();
        out.writeText (text, false, false, "\r\n");
        out.flush();
        return out.getStatus().wasOk();
    }

    /** Writes the text into a fresh or truncated file without waiting for the disk. */
    bool writeTextFileUnsynced (const juce::File& file, const juce::String& text)
    {
        const auto descriptor = ::open (file.getFullPathName().toRawUTF8(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);

        if (descriptor < 0)
            return false;

        const auto* data = text.toRawUTF8();
        auto remaining = text.getNumBytesAsUTF8();

        while (remaining > 0)
        {
            const auto written = ::write (descriptor, data, remaining);

            if (written < 0 && errno == EINTR)
                continue;

            if (written <= 0)
                break;

            data += written;
            remaining -= (size_t) written;
        }

        return ::close (descriptor) == 0 && remaining == 0;
    }

    /** Puts a new file in place of an existing regular file by exchanging the two in one step
        and then deleting the old one. Readers see the old or the new file, as with rename(), but
        ext4 does not flush the new file to disk first, as it does when a rename replaces a file
        (which costs milliseconds). False, with nothing changed, when the target is no regular
        file or the file system cannot exchange. */
    bool swapIntoPlace (const juce::File& target, const juce::File& replacement)
    {
        const auto targetPath = target.getFullPathName().toRawUTF8();
        const auto replacementPath = replacement.getFullPathName().toRawUTF8();
        struct stat info {};

        if (::lstat (targetPath, &info) != 0 || ! S_ISREG (info.st_mode))
            return false;

        if (::renameat2 (AT_FDCWD, replacementPath, AT_FDCWD, targetPath, RENAME_EXCHANGE) != 0)
            return false;

        ::unlink (replacementPath); // now the old file
        return true;
    }

    /** An empty folder standing where the file belongs gives way to it, as it would to
        juce::File::moveFileTo, which deletes its target first; rename() cannot replace a folder.
        A folder with anything in it stays: rmdir refuses it. */
    void removeEmptyFolderAt (const juce::File& target)
    {
        const auto path = target.getFullPathName().toRawUTF8();
        struct stat info {};

        if (::lstat (path, &info) == 0 && S_ISDIR (info.st_mode))
            ::rmdir (path);
    }

    /** Our files hold a few hundred bytes; anything beyond this is not one of them, and reading
        it whole could exhaust the memory. */
    constexpr juce::int64 maximumFileBytes = 64 * 1024 * 1024;

    /** Only regular files (symbolic links followed) are read: a device such as /dev/zero would
        never end, and opening a named pipe would wait for a writer. */
    bool isRegularFile (const juce::File& file)
    {
        struct stat info {};
        return ::stat (file.getFullPathName().toRawUTF8(), &info) == 0 && S_ISREG (info.st_mode);
    }

    /** The whole content of the opened file, or nothing when it cannot be read or passes
        maximumFileBytes. juce::File::loadFileAsString stops at the size of whatever file the path
        names by then, so a reader racing a rename could get a truncated text; reading the open
        descriptor to its end always gives one complete file. */
    std::optional<juce::String> readWholeFile (const juce::File& file)
    {
        if (! isRegularFile (file))
            return std::nullopt;

        juce::FileInputStream in (file);

        if (in.failedToOpen())
            return std::nullopt;

        juce::MemoryOutputStream content;
        char buffer[4096];

        for (auto count = in.read (buffer, (int) sizeof (buffer)); count > 0;
             count = in.read (buffer, (int) sizeof (buffer)))
        {
            content.write (buffer, (size_t) count);

            if ((juce::int64) content.getDataSize() > maximumFileBytes)
                return std::nullopt;
        }

        return content.toString();
    }
} // namespace

juce::var readJsonFile (const juce::File& file)
{
    const auto text = readWholeFile (file);
    return text ? parseJsonText (*text) : juce::var();
}

bool writeJsonFileAtomically (const juce::File& target,
                              const juce::File& temporaryFile,
                              const juce::var& value,
                              WriteDurability durability)
{
    // The one-line text has no line breaks, so both writers give the same bytes.
    const auto text = toOneLineJson (value);
    const auto written = durability == WriteDurability::synced ? writeTextFile (temporaryFile, text)
                                                               : writeTextFileUnsynced (temporaryFile, text);

    if (! written)
        return false;

    if (durability == WriteDurability::transient && swapIntoPlace (target, temporaryFile))
        return true;

    removeEmptyFolderAt (target);

    // rename() replaces the target in one step; juce::File::moveFileTo would delete it first.
    return std::rename (temporaryFile.getFullPathName().toRawUTF8(), target.getFullPathName().toRawUTF8()) == 0;
}

juce::String toOneLineJson (const juce::var& value) { return juce::JSON::toString (value, true, 15); }

int toIntSaturating (const juce::var& value)
{
    if (value.isInt() || value.isBool())
        return (int) value;

    if (value.isInt64() || value.isString())
        return (int) juce::jlimit ((juce::int64) std::numeric_limits<int>::min(),
                                   (juce::int64) std::numeric_limits<int>::max(), toInt64Saturating (value));

    if (value.isDouble())
        return saturateToInt ((double) value);

    return (int) value;
}

juce::int64 toInt64Saturating (const juce::var& value)
{
    if (value.isString())
        return integerFromText (value.toString());

    if (! value.isDouble())
        return (juce::int64) value;

    const auto number = (double) value;

    if (std::isnan (number))
        return 0;

    // 2^63 is exact in double; anything at or beyond it saturates.
    constexpr auto limit = 9223372036854775808.0;

    if (number >= limit)
        return std::numeric_limits<juce::int64>::max();

    if (number <= -limit)
        return std::numeric_limits<juce::int64>::min();

    return (juce::int64) number;
}

double toDoubleSafely (const juce::var& value)
{
    return value.isString() ? numberFromText (value.toString()) : (double) value;
}

bool toBoolSafely (const juce::var& value) { return value.isString() ? boolFromText (value.toString()) : (bool) value; }

bool isJsonNumber (const juce::var& value) { return value.isInt() || value.isInt64() || value.isDouble(); }

} // namespace ORVELA
