// Files a user, a crash or another program may leave in the state folder: text that JUCE's JSON
// parser cannot take as it is (deep nesting, numbers beyond 64 bits, exponents of many digits) and
// texts of several megabytes. Each reads as what it holds, without crashing or overflowing. Paths
// that name no regular file are in HostileJsonTest_linux.cpp.

#include "occupancy/OccupancyEntry.h"
#include "persistence/JsonFile.h"
#include "persistence/JsonText.h"
#include "persistence/SettingsStore.h"
#include "persistence/TimerPreferences.h"

#include "HostileFileFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace ORVELA
{
namespace
{
    juce::String repeated (const juce::String& text, int times) { return juce::String::repeatedString (text, times); }

    const auto infinity = std::numeric_limits<double>::infinity();
} // namespace

TEST (HostileJson, NestingBeyondTheLimitIsNoJsonAtAll)
{
    // Millions of brackets used to overflow the stack of JUCE's recursive parser.
    EXPECT_TRUE (parseJsonText (repeated ("[", 4 * 1024 * 1024)).isVoid());
    EXPECT_TRUE (parseJsonText (repeated ("{\"a\": ", 10000)).isVoid());

    const auto deepest = repeated ("[", maximumJsonDepth) + repeated ("]", maximumJsonDepth);
    EXPECT_TRUE (parseJsonText (deepest).isArray());
    EXPECT_TRUE (parseJsonText ("[" + deepest + "]").isVoid());

    // Brackets inside strings do not nest anything.
    const auto quoted = "[\"" + repeated ("[", 1000) + "\", '" + repeated ("{", 1000) + "']";
    EXPECT_EQ (parseJsonText (quoted)[0].toString(), repeated ("[", 1000));
}

TEST (HostileJson, NumbersJucesParserWouldOverflowOnKeepTheirValue)
{
    struct Case
    {
        const char* literal;
        double expected;
    };

    for (const auto& c :
         {Case{"123456789012345678901234567890", 1.2345678901234568e29},
          Case{"-99999999999999999999.5e2", -9.99999999999999999999995e21}, Case{"00000000000000000000000000012", 12.0},
          Case{"18446744073709551616e-10", 1844674407.3709551616}, Case{"1e99999999999", infinity},
          Case{"-1E+000000000000000000000000000000007", -1.0e7}, Case{"2.5e-99999999999", 0.0},
          Case{"123456789012345678901234567890e99999999999", infinity}})
    {
        const auto parsed = parseJsonText (juce::String ("{\"x\": ") + c.literal + "}");
        ASSERT_TRUE (parsed.isObject()) << c.literal;
        EXPECT_TRUE (isJsonNumber (parsed["x"])) << c.literal;
        EXPECT_DOUBLE_EQ ((double) parsed["x"], c.expected) << c.literal;
    }

    // Numbers within 64 bits stay integers; strings are never touched.
    EXPECT_EQ ((juce::int64) parseJsonText ("[9223372036854775807]")[0], std::numeric_limits<juce::int64>::max());
    EXPECT_TRUE (parseJsonText ("[9223372036854775807]")[0].isInt64());
    const auto text = "1e99999999999 and 123456789012345678901234567890";
    EXPECT_EQ (parseJsonText (juce::String ("[\"") + text + "\"]")[0].toString(), text);
}

TEST (HostileJson, TextConversionsDoNotOverflow)
{
    EXPECT_EQ (numberFromText ("1e99999999999"), infinity);
    EXPECT_EQ (numberFromText ("-1e-99999999999"), 0.0);
    EXPECT_EQ (numberFromText (" 12.5e3 tail e99999999999"), 12500.0);
    EXPECT_EQ (numberFromText ("text"), 0.0);

    // As JUCE converts texts to bool: a non-zero integer at the start (saturating, so a long
    // run of digits never wraps to zero), or "true" or "yes".
    for (const auto* text :
         {"-2147483648", "4294967296", "-9223372036854775808", "1", "+9", " 7 days", "true", " YES "})
        EXPECT_TRUE (boolFromText (text)) << text;

    for (const auto* text : {"0", "-0", "", "false", "no", "x1", "00000000000000000000000000000000000"})
        EXPECT_FALSE (boolFromText (text)) << text;

    EXPECT_EQ (toIntSaturating ("99999999999999999999999999999999"), std::numeric_limits<int>::max());
    EXPECT_EQ (toDoubleSafely ("-1e99999999999"), -infinity);
    EXPECT_TRUE (toBoolSafely ("-2147483648"));
}

//==============================================================================
TEST_F (HostileFileTest, ASettingsFileOfSeveralMegabytesReadsAsWhatItHolds)
{
    const auto padding = repeated ("0123456789abcdef", 256 * 1024); // 4 MiB
    const auto file = write ("settings.json", "{\"padding\": \"" + padding + "\", \"settings\": {\"pinned\": true}}");
    EXPECT_TRUE (SettingsStore (file).load().settings.pinned);

    write ("settings.json", "{\"settings\": " + repeated ("[", 4 * 1024 * 1024));
    EXPECT_EQ (SettingsStore (file).load(), PersistentState{});
}

TEST_F (HostileFileTest, OverflowingNumbersSaturateInEveryReader)
{
    auto preferences = write ("timer.json", R"({"configuredSeconds": 99999999999999999999999, )"
                                            R"("notificationSound": "-1e99999999999", "volume": "1e99999999999", )"
                                            R"("muted": "-2147483648"})");
    const auto read = readTimerPreferences (preferences);
    EXPECT_EQ (read.configuredSeconds, TimerPreferences::maximumSeconds);
    EXPECT_EQ (read.notificationSound, 0);
    EXPECT_EQ (read.volume, 100.0);
    EXPECT_TRUE (read.muted);

    // An x beyond 64 bits saturates, so the rectangle reaches past the int range and is dropped;
    // a pid beyond 64 bits saturates too.
    const auto entries = occupancyEntriesFromVar (
        parseJsonText (R"([{"owner": "a", "x": 99999999999999999999, "y": 0, "width": 10, "height": 10}, )"
                       R"({"owner": "b", "x": 1, "y": 2, "width": 3, "height": 4, "pid": -99999999999999999999, )"
                       R"("updatedAt": "1e99999999999", "order": 1e99999999999}])"));
    ASSERT_EQ (entries.size(), 1u);
    EXPECT_EQ (entries[0].owner, "b");
    EXPECT_EQ (entries[0].pid, std::numeric_limits<juce::int64>::min());
    EXPECT_EQ (entries[0].updatedAt, 0.0);
    EXPECT_EQ (entries[0].order, 0.0);

    const auto settings = write ("settings.json", R"({"visible": {"valid": "-2147483648", "bounds": )"
                                                  R"({"x": 1e99999999999, "y": -99999999999999999999, )"
                                                  R"("width": 500, "height": 520}}})");
    const auto visible = SettingsStore (settings).load().visible;
    EXPECT_TRUE (visible.valid);
    EXPECT_EQ (visible.bounds,
               juce::Rectangle<int> (std::numeric_limits<int>::max(), std::numeric_limits<int>::min(), 500, 520));
}

} // namespace ORVELA
