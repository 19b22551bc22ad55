#include "persistence/JsonFile.h"

#include "persistence/JsonText.h"
#include "persistence/PlatformFiles.h"

#include <cmath>
#include <limits>
#include <optional>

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

    /** Our files hold a few hundred bytes; anything beyond this is not one of them, and reading
        it whole could exhaust the memory. */
    constexpr juce::int64 maximumFileBytes = 64 * 1024 * 1024;

    /** The whole content of the opened file; nothing when it passes maximumFileBytes or a read
        fails. juce::File::loadFileAsString stops at the size of whatever file the path names by
        then, so a reader racing a rename could get a truncated text; reading the open stream to
        its end always gives one complete file. */
    std::optional<juce::String> readToEnd (juce::FileInputStream& in)
    {
        juce::MemoryOutputStream content;
        char buffer[4096];

        for (auto count = in.read (buffer, (int) sizeof (buffer)); count > 0;
             count = in.read (buffer, (int) sizeof (buffer)))
        {
            content.write (buffer, (size_t) count);

            if ((juce::int64) content.getDataSize() > maximumFileBytes)
                return std::nullopt;
        }

        if (! in.getStatus().wasOk())
            return std::nullopt;

        return content.toString();
    }
} // namespace

JsonFileContents readJsonFileContents (const juce::File& file)
{
    const auto in = openRegularFileForReading (file);

    if (in == nullptr)
        return {{}, isRegularFile (file)};

    // A read that failed part-way leaves the file as unknown as one that could not be opened.
    const auto text = readToEnd (*in);
    return {text ? parseJsonText (*text) : juce::var(), ! in->getStatus().wasOk()};
}

juce::var readJsonFile (const juce::File& file) { return readJsonFileContents (file).value; }

bool writeJsonFileAtomically (const juce::File& target, const juce::File& temporaryFile, const juce::var& value,
                              WriteDurability durability)
{
    // The one-line text has no line breaks, so both writers give the same bytes.
    const auto text = toOneLineJson (value);
    const auto written = durability == WriteDurability::synced ? writeTextFile (temporaryFile, text)
                                                               : writeFileUnsynced (temporaryFile, text);

    if (! written)
        return false;

    if (durability == WriteDurability::transient && exchangeIntoPlace (target, temporaryFile))
        return true;

    removeEmptyFolderAt (target);
    return replaceFile (target, temporaryFile);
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
