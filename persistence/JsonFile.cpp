#include "persistence/JsonFile.h"

#include <cmath>
#include <cstdio>
#include <limits>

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

    /** The whole content of the opened file. juce::File::loadFileAsString stops at the size of
        whatever file the path names by then, so a reader racing a rename could get a truncated
        text; reading the open descriptor to its end always gives one complete file. */
    juce::String readWholeFile (const juce::File& file)
    {
        juce::FileInputStream in (file);

        if (in.failedToOpen())
            return {};

        juce::MemoryOutputStream content;
        char buffer[4096];

        for (auto count = in.read (buffer, (int) sizeof (buffer)); count > 0;
             count = in.read (buffer, (int) sizeof (buffer)))
            content.write (buffer, (size_t) count);

        return content.toString();
    }
} // namespace

juce::var readJsonFile (const juce::File& file)
{
    if (! file.existsAsFile())
        return {};

    juce::var parsed;

    if (juce::JSON::parse (readWholeFile (file), parsed).failed())
        return {};

    return parsed;
}

bool writeJsonFileAtomically (const juce::File& target, const juce::File& temporaryFile, const juce::var& value)
{
    if (! writeTextFile (temporaryFile, toOneLineJson (value)))
        return false;

    // rename() replaces the target in one step; juce::File::moveFileTo would delete it first.
    return std::rename (temporaryFile.getFullPathName().toRawUTF8(), target.getFullPathName().toRawUTF8()) == 0;
}

juce::String toOneLineJson (const juce::var& value)
{
    return juce::JSON::toString (value, true, 15);
}

int toIntSaturating (const juce::var& value)
{
    if (value.isInt() || value.isBool())
        return (int) value;

    if (value.isInt64())
        return (int) juce::jlimit ((juce::int64) std::numeric_limits<int>::min(),
                                   (juce::int64) std::numeric_limits<int>::max(),
                                   (juce::int64) value);

    if (value.isDouble())
        return saturateToInt ((double) value);

    if (value.isString())
        return saturateToInt (value.toString().getDoubleValue());

    return (int) value;
}

bool isJsonNumber (const juce::var& value)
{
    return value.isInt() || value.isInt64() || value.isDouble();
}

} // namespace ORVELA
