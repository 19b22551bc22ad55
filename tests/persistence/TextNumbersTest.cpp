// Texts a hand-edited file or another family program may put where a number or a switch belongs.
// Every reader takes the integer a text starts with, as JUCE's var does for its integer fields:
// "1e3" is 1, "+120" is 120, "inf" is 0. Only values beyond the integer range differ: they
// saturate.

#include "occupancy/OccupancyEntry.h"
#include "persistence/JsonFile.h"
#include "persistence/JsonText.h"
#include "persistence/SettingsStore.h"
#include "persistence/TimerPreferences.h"
#include "support/TemporaryHome.h"

#include <gtest/gtest.h>

#include <limits>

namespace ORVELA
{
namespace
{
    constexpr auto int64Max = std::numeric_limits<juce::int64>::max();
    constexpr auto int64Min = std::numeric_limits<juce::int64>::min();
    constexpr auto intMax = std::numeric_limits<int>::max();
    constexpr auto intMin = std::numeric_limits<int>::min();

    // The last two columns follow from asInt64: asInt is that value clamped to the int range, and
    // asBool tells whether it is non-zero. The row 4294967296 guards against narrowing by
    // wrapping: its low 32 bits are all zero, yet it must be intMax and true.
    struct TextCase
    {
        const char* text;
        juce::int64 asInt64;
        int asInt;
        bool asBool;
    };

    // Leading whitespace is skipped, but a sign counts only directly before a digit, so "+-3" and
    // "- 3" are 0. The last three rows sit at the edges of the 64-bit range: 9223372036854775807
    // still fits, and one more saturates to the same value.
    const TextCase textCases[] = {
        {"7", 7, 7, true},
        {"+7", 7, 7, true},
        {"-7", -7, -7, true},
        {"1e3", 1, 1, true},
        {"12abc", 12, 12, true},
        {"inf", 0, 0, false},
        {"-inf", 0, 0, false},
        {"nan", 0, 0, false},
        {" 5", 5, 5, true},
        {"\t\n\v\f\r 9", 9, 9, true},
        {"", 0, 0, false},
        {"0.9", 0, 0, false},
        {"+-3", 0, 0, false},
        {"- 3", 0, 0, false},
        {"+0", 0, 0, false},
        {"4294967296", 4294967296, intMax, true},
        {"123456789012345678901234567890", int64Max, intMax, true},
        {"-123456789012345678901234567890", int64Min, intMin, true},
        {"9223372036854775807", int64Max, intMax, true},
        {"-9223372036854775808", int64Min, intMin, true},
        {"9223372036854775808", int64Max, intMax, true},
    };

    // JUCE's own writer escapes the tabs and line breaks in the table, so each text becomes a
    // valid JSON string with its quotes included.
    juce::String quoted (const char* text) { return juce::JSON::toString (juce::var (juce::String (text))); }

    class TextNumbersTest : public ::testing::Test
    {
    protected:
        test::TemporaryHome home;

        // Returns the file so that a call can stand directly in the argument of a reader. Each row
        // of the table overwrites the file of the row before.
        juce::File write (const juce::String& name, const juce::String& text)
        {
            const auto file = home.folder().getChildFile (name);
            file.replaceWithText (text);
            return file;
        }
    };
} // namespace

TEST_F (TextNumbersTest, ConversionsTakeTheLeadingInteger)
{
    // The plain text function and the var conversions are held to the same row, so they cannot
    // drift apart.
    for (const auto& c : textCases)
    {
        EXPECT_EQ (integerFromText (c.text), c.asInt64) << '"' << c.text << '"';
        EXPECT_EQ (toInt64Saturating (juce::var (c.text)), c.asInt64) << '"' << c.text << '"';
        EXPECT_EQ (toIntSaturating (juce::var (c.text)), c.asInt) << '"' << c.text << '"';
        EXPECT_EQ (toBoolSafely (juce::var (c.text)), c.asBool) << '"' << c.text << '"';
    }
}

TEST_F (TextNumbersTest, EveryIntegerAndSwitchFieldReadsTheLeadingInteger)
{
    for (const auto& c : textCases)
    {
        const auto text = quoted (c.text);
        SCOPED_TRACE (text);

        const auto preferences = readTimerPreferences (write ("timer.json", "{\"configuredSeconds\": " + text +
                                                                                ", \"notificationSound\": " + text +
                                                                                ", \"muted\": " + text + "}"));
        // Clamping comes after saturation: 4294967296 becomes intMax and then maximumSeconds. Had
        // it wrapped to 0, the expected value would not be met.
        EXPECT_EQ (preferences.configuredSeconds, juce::jlimit (0, TimerPreferences::maximumSeconds, c.asInt));
        EXPECT_EQ (preferences.notificationSound, juce::jlimit (0, TimerPreferences::maximumSoundIndex, c.asInt));
        EXPECT_EQ (preferences.muted, c.asBool);

        const auto visible =
            SettingsStore (write ("settings.json", "{\"visible\": {\"valid\": " + text +
                                                       ", \"bounds\": {\"x\": " + text + ", \"y\": " + text +
                                                       ", \"width\": 500, \"height\": 520}}}"))
                .load()
                .visible;
        // Width and height are fixed and positive, so validity depends on the flag alone.
        EXPECT_EQ (visible.valid, c.asBool);
        EXPECT_EQ (visible.bounds, juce::Rectangle<int> (c.asInt, c.asInt, 500, 520));

        const auto entries = occupancyEntriesFromVar (
            parseJsonText ("[{\"owner\": \"a\", \"x\": " + text +
                           ", \"y\": 0, \"width\": 10, \"height\": 10, \"pid\": " + text + "}]"));
        // The sum is formed in 64 bits because intMax + 10 would overflow an int. An x of 9 ends
        // at 19 and fits, and so does intMin; only the rows with intMax do not.
        const auto edgeFits = (juce::int64) c.asInt + 10 <= intMax;

        if (edgeFits)
        {
            ASSERT_EQ (entries.size(), 1u);
            EXPECT_EQ (entries[0].bounds.getX(), c.asInt);
            // The pid keeps the full 64 bits: where x saturates to intMin, the pid is int64Min.
            EXPECT_EQ (entries[0].pid, c.asInt64);
        }
        else
        {
            EXPECT_TRUE (entries.empty()) << "a rectangle reaching past the int range is dropped";
        }
    }
}

TEST_F (TextNumbersTest, TextSizesInOccupancyEntriesFollowTheSameRule)
{
    // Here the sizes are texts too, which the table test keeps as fixed numbers. "-4px" stops at
    // the p and gives -4, and a width of "1e3" is 1, still enough for the entry to be kept.
    const auto entries = occupancyEntriesFromVar (
        parseJsonText (R"([{"owner": "a", "x": "+3", "y": "-4px", "width": "1e3", "height": " 20 ", "pid": "+42"},)"
                       R"( {"owner": "b", "x": 0, "y": 0, "width": "inf", "height": 10}])"));
    ASSERT_EQ (entries.size(), 1u) << "a width of \"inf\" is 0, so the second entry is skipped";
    EXPECT_EQ (entries[0].bounds, juce::Rectangle<int> (3, -4, 1, 20));
    EXPECT_EQ (entries[0].pid, 42);
}

} // namespace ORVELA
