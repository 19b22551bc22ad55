/*
 * Records what a content tells its window, and prints and compares settings for the tests. A test
 * attaches a recorder to a content, acts on the content and then reads the lists, clearing them
 * between steps where needed. The installed callbacks point back to the recorder, so it must stay
 * alive and in place as long as the content can call them. A new settings field has to be added by
 * hand to both the printer and the comparison.
 */
#pragma once

#include "content/ORVELAContent.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace ORVELA
{

/** Settings in test messages. */
inline void PrintTo (const Settings& s, std::ostream* os)
{
    *os << "{ghostScale " << s.ghostScale << ", borderWidth " << s.borderWidth << ", border " << s.borderEnabled
        << ", label " << s.labelEnabled << ", labelFontSize " << s.labelFontSize << ", saturation " << s.colorSaturation
        << ", brightness " << s.colorBrightness << ", animation " << s.animationEnabled << ", pinned " << s.pinned
        << ", dark " << s.darkTheme << ", colour " << s.baseColour.toDisplayString (true) << "}";
}

namespace test
{

    /** Stands for the window: fills every Actions member of a content with a recorder. Each
        call is logged by name ("pinnedChanged(true)" with its argument); sent settings and
        entry positions are kept in order. Like the window, it can answer settingsChanged by
        presenting the same face again with the new settings. */
    class RecordingActions
    {
    public:
        // Shared by all callbacks, so it gives the order across them. The n-th settingsChanged
        // here belongs to the n-th entry of sentSettings, and pointerEntered pairs with entries in
        // the same way.
        std::vector<std::string> calls;
        std::vector<Settings> sentSettings;
        std::vector<juce::Point<int>> entries;
        // Read at each call, so a test can switch it after attaching; clear() leaves it as it is.
        bool answerWithSetMode = false;

        void attachTo (ORVELAContent& content)
        {
            // Has to be a reference: with a copy the content would keep its own callbacks.
            auto& a = content.actions;
            a.closeRequested = logger ("closeRequested");
            a.settingsRequested = logger ("settingsRequested");
            a.paletteRequested = logger ("paletteRequested");
            a.paletteClosed = logger ("paletteClosed");
            a.settingsClosed = logger ("settingsClosed");
            a.globalGhostRequested = logger ("globalGhostRequested");
            a.pointerLeft = logger ("pointerLeft");
            a.dragStarted = logger ("dragStarted");
            a.dragEnded = logger ("dragEnded");
            a.pinnedChanged = [this] (bool pinned)
            { calls.push_back (pinned ? "pinnedChanged(true)" : "pinnedChanged(false)"); };

            a.pointerEntered = [this] (juce::Point<int> position)
            {
                calls.push_back ("pointerEntered");
                entries.push_back (position);
            };

            // Also holds the content by reference, since the answer goes back into it.
            a.settingsChanged = [this, &content] (Settings settings)
            {
                calls.push_back ("settingsChanged");
                sentSettings.push_back (settings);

                // Comes after the recording, so callbacks set off by setMode are logged behind the
                // call that caused them.
                if (answerWithSetMode)
                    content.setMode (content.getMode(), settings);
            };
        }

        void clear()
        {
            calls.clear();
            sentSettings.clear();
            entries.clear();
        }

        // Compares whole strings: "pinnedChanged" alone finds nothing, the argument has to be part
        // of the name.
        int count (const std::string& name) const { return (int) std::count (calls.begin(), calls.end(), name); }

    private:
        // Keeps only the pointer to the name, which must outlive the callback; the string literals
        // passed here do.
        std::function<void()> logger (const char* name)
        {
            return [this, name] { calls.push_back (name); };
        }
    };

    /** Every field equal; the slider-backed numbers up to the slider's own rounding. */
    inline void expectSameSettings (const Settings& actual, const Settings& expected)
    {
        // Adds both complete values to a failure, as a single differing field says little about
        // where the settings came from.
        SCOPED_TRACE (::testing::PrintToString (actual) + " against " + ::testing::PrintToString (expected));
        EXPECT_DOUBLE_EQ (actual.ghostScale, expected.ghostScale);
        EXPECT_DOUBLE_EQ (actual.borderWidth, expected.borderWidth);
        EXPECT_DOUBLE_EQ (actual.labelFontSize, expected.labelFontSize);
        EXPECT_EQ (actual.borderEnabled, expected.borderEnabled);
        EXPECT_EQ (actual.labelEnabled, expected.labelEnabled);
        EXPECT_EQ (actual.colorSaturation, expected.colorSaturation);
        EXPECT_EQ (actual.colorBrightness, expected.colorBrightness);
        EXPECT_EQ (actual.animationEnabled, expected.animationEnabled);
        EXPECT_EQ (actual.pinned, expected.pinned);
        EXPECT_EQ (actual.darkTheme, expected.darkTheme);
        EXPECT_EQ (actual.baseColour, expected.baseColour);
    }

} // namespace test
} // namespace ORVELA
