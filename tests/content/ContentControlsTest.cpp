/*
 * Operates the content's controls by their component ids and checks which requests reach the
 * window, here a recorder attached in its place. A control that edits settings sends a whole
 * Settings value, so the tests compare each field and not just the changed one. The recorder can
 * also answer by calling setMode, which is how a real change gets back to the controls. Border and
 * label depend on each other: switching one off while the other is off switches the other on.
 */
#include "ContentFixture.h"
#include "RecordingActions.h"

#include <optional>

namespace ORVELA
{
namespace
{
    class ContentControlsTest : public test::ContentFixture
    {
    protected:
        test::RecordingActions window;

        void SetUp() override
        {
            ContentFixture::SetUp();
            window.attachTo (*content);
        }

        // The recorder is a member of this class and would be destroyed before the base fixture's
        // content. Dropping the content here means that it never outlives the window its actions
        // lead to.
        void TearDown() override { content.reset(); }

        void present (ContentMode face, const Settings& settings)
        {
            content->setMode (face, settings);
            // Cleared after the face is set, so that only what the operation itself causes is
            // recorded.
            window.clear();
        }

        void moveSlider (const juce::String& id, double value)
        {
            // Sent synchronously, so the request is already recorded when this returns and no
            // messages have to be delivered.
            control<juce::Slider> (id).setValue (value, juce::sendNotificationSync);
        }

        bool toggleOn (const juce::String& id) const { return control<juce::Button> (id).getToggleState(); }
    };

    /** Settings differing from the defaults in every field a control can copy or keep. */
    Settings distinct()
    {
        // Border and label are left at their defaults, both on, and the tests switch them off one
        // at a time. With the other fields changed, a control that fell back to a default value
        // would show up in the comparison.
        Settings s;
        s.ghostScale = 0.3;
        s.borderWidth = 3.5;
        s.labelFontSize = 20.0;
        s.animationEnabled = false;
        s.pinned = true;
        s.darkTheme = false;
        s.baseColour = palette[3];
        return s;
    }

    // Takes the settings by value, so a shared one such as borderOff is not altered by the case
    // that builds on it.
    Settings changed (Settings s, const std::function<void (Settings&)>& change)
    {
        change (s);
        return s;
    }

    // The calls must match exactly and in order. An empty sent value means that no settings may be
    // sent at all, as for buttons that only ask for another face.
    struct ControlCase
    {
        const char* what;
        ContentMode face;
        Settings shown;
        std::function<void()> operate;
        std::vector<std::string> calls;
        std::optional<Settings> sent;
    };
} // namespace

TEST_F (ContentControlsTest, EachControlSendsItsRequest)
{
    using M = ContentMode;
    // The base class's click is named in full because this local variable hides it.
    const auto click = [this] (const char* id) { return [this, id] { ContentFixture::click (id); }; };
    const auto slide = [this] (const char* id, double v) { return [this, id, v] { moveSlider (id, v); }; };
    // Each of these two has the other part on, so they are each other's expected result: clicking
    // the border off in labelOff must give borderOff, and the reverse.
    const auto borderOff = changed (distinct(), [] (Settings& s) { s.borderEnabled = false; });
    const auto labelOff = changed (distinct(), [] (Settings& s) { s.labelEnabled = false; });

    // Two cases show what survives a change. Reset Baseline starts from distinct settings and
    // expects the defaults with only the pin kept, while a swatch changes the colour and keeps the
    // border off.
    const std::vector<ControlCase> cases{
        {"Settings button in the timer face", M::application, {}, click ("settingsButton"), {"settingsRequested"}, {}},
        {"Settings button in the settings face", M::settings, {}, click ("settingsButton"), {"settingsClosed"}, {}},
        {"Settings button in the palette face closes settings",
         M::palette,
         {},
         click ("settingsButton"),
         {"settingsClosed"},
         {}},
        {"Settings button in the ghost face", M::ghost, {}, click ("settingsButton"), {}, {}},
        {"Settings button in the transition face", M::transition, {}, click ("settingsButton"), {}, {}},
        {"Close", M::application, {}, click ("closeButton"), {"closeRequested"}, {}},
        {"Border Color", M::settings, {}, click ("borderColourButton"), {"paletteRequested"}, {}},
        {"Back", M::palette, {}, click ("backButton"), {"paletteClosed"}, {}},
        {"Pin", M::application, {}, click ("pinButton"), {"pinnedChanged(true)"}, {}},
        {"Pin while pinned", M::settings, distinct(), click ("pinButton"), {"pinnedChanged(false)"}, {}},

        {"Ghost Scale",
         M::settings,
         distinct(),
         slide ("ghostScaleSlider", 0.25),
         {"settingsChanged"},
         changed (distinct(), [] (Settings& s) { s.ghostScale = 0.25; })},
        {"Border Width",
         M::settings,
         distinct(),
         slide ("borderWidthSlider", 4.2),
         {"settingsChanged"},
         changed (distinct(), [] (Settings& s) { s.borderWidth = 4.2; })},
        {"Label Font Size",
         M::settings,
         distinct(),
         slide ("labelFontSizeSlider", 9.0),
         {"settingsChanged"},
         changed (distinct(), [] (Settings& s) { s.labelFontSize = 9.0; })},
        {"Animation",
         M::settings,
         distinct(),
         click ("animationToggle"),
         {"settingsChanged"},
         changed (distinct(), [] (Settings& s) { s.animationEnabled = true; })},
        {"Dark theme",
         M::settings,
         distinct(),
         click ("darkThemeToggle"),
         {"settingsChanged"},
         changed (distinct(), [] (Settings& s) { s.darkTheme = true; })},
        {"a slider with the label off",
         M::settings,
         labelOff,
         slide ("ghostScaleSlider", 0.4),
         {"settingsChanged"},
         changed (labelOff, [] (Settings& s) { s.ghostScale = 0.4; })},

        {"Border off", M::settings, distinct(), click ("borderToggle"), {"settingsChanged"}, borderOff},
        {"Border off with the label off switches the label on",
         M::settings,
         labelOff,
         click ("borderToggle"),
         {"settingsChanged"},
         borderOff},
        {"Label off with the border off switches the border on",
         M::settings,
         borderOff,
         click ("labelToggle"),
         {"settingsChanged"},
         labelOff},
        {"Border on keeps the label", M::settings, borderOff, click ("borderToggle"), {"settingsChanged"}, distinct()},

        {"Reset Baseline while pinned in the light theme",
         M::settings,
         distinct(),
         click ("resetBaselineButton"),
         {"settingsChanged"},
         changed (Settings(), [] (Settings& s) { s.pinned = true; })},
        {"a swatch keeps every other field",
         M::palette,
         borderOff,
         click ("swatchButtons4"),
         {"settingsChanged"},
         changed (borderOff, [] (Settings& s) { s.baseColour = palette[4]; })},
    };

    // One content serves all the cases, so each presents its own face and settings first and takes
    // nothing over from the one before.
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        present (c.face, c.shown);
        c.operate();

        EXPECT_EQ (window.calls, c.calls);
        // Fatal, because the comparison below reads the first element and the list may be empty.
        ASSERT_EQ (window.sentSettings.size(), c.sent.has_value() ? 1u : 0u);

        if (c.sent.has_value())
            test::expectSameSettings (window.sentSettings.front(), *c.sent);
    }
}

TEST_F (ContentControlsTest, EverySwatchSendsItsPaletteColour)
{
    // Presented once and never answered, so every swatch has to build on the settings shown here.
    // The expected values therefore differ from distinct() in the colour alone.
    present (ContentMode::palette, distinct());

    for (size_t i = 0; i < palette.size(); ++i)
        click ("swatchButtons" + juce::String ((int) i));

    ASSERT_EQ (window.sentSettings.size(), palette.size());

    for (size_t i = 0; i < palette.size(); ++i)
        test::expectSameSettings (window.sentSettings[i],
                                  changed (distinct(), [i] (Settings& s) { s.baseColour = palette[i]; }));
}

TEST_F (ContentControlsTest, SwitchingLabelThenBorderOffKeepsTheLabel)
{
    // With answers on, the sent settings come back through setMode, so the second click starts
    // from the label being off.
    window.answerWithSetMode = true;
    present (ContentMode::settings, Settings());

    click ("labelToggle");
    ASSERT_EQ (window.sentSettings.size(), 1u);
    EXPECT_FALSE (window.sentSettings.back().labelEnabled);
    EXPECT_TRUE (window.sentSettings.back().borderEnabled);

    click ("borderToggle");
    ASSERT_EQ (window.sentSettings.size(), 2u);
    EXPECT_FALSE (window.sentSettings.back().borderEnabled);
    EXPECT_TRUE (window.sentSettings.back().labelEnabled);
    EXPECT_FALSE (toggleOn ("borderToggle"));
    EXPECT_TRUE (toggleOn ("labelToggle")) << "the window's answer shows the label switched back on";
}

TEST_F (ContentControlsTest, BorderAndLabelNeverBothOffInAnyOrder)
{
    // Every sequence of three operations, with and without a window that answers.
    const std::vector<std::function<void()>> operations{
        [this] { click ("borderToggle"); },
        [this] { click ("labelToggle"); },
        [this] { moveSlider ("ghostScaleSlider", control<juce::Slider> ("ghostScaleSlider").getValue() + 0.01); },
        [this] { click ("animationToggle"); },
    };
    const auto n = operations.size();

    for (bool answers : {false, true})
    {
        // The sequence number is read as three digits in base 4, which gives 4 * 4 * 4 = 64
        // sequences. Number 6, for example, runs operation 6 % 4 = 2 (the slider), then 1 (the
        // label), then 0 (the border).
        for (size_t sequence = 0; sequence < n * n * n; ++sequence)
        {
            SCOPED_TRACE ((answers ? "answering, sequence " : "silent, sequence ") + std::to_string (sequence));
            window.answerWithSetMode = answers;
            present (ContentMode::settings, Settings());

            for (auto code = sequence, step = (size_t) 0; step < 3; ++step, code /= n)
                operations[code % n]();

            // Each request is checked and not just the last, as a later one could hide a moment
            // with both off.
            for (const auto& sent : window.sentSettings)
                EXPECT_TRUE (sent.borderEnabled || sent.labelEnabled);

            // The toggles are checked only with a window that answers, because its setMode is what
            // shows the part that was switched back on.
            if (answers)
            {
                EXPECT_TRUE (toggleOn ("borderToggle") || toggleOn ("labelToggle"));
            }
        }
    }
}

TEST_F (ContentControlsTest, SetModeNeverReportsAnything)
{
    // The controls never send this combination, but setMode may still be given it and must not
    // correct it by sending a request of its own.
    const auto bothOff = changed (distinct(), [] (Settings& s) { s.borderEnabled = s.labelEnabled = false; });

    // Neighbouring entries differ in many fields, so the controls really change their values on
    // the way through the faces.
    for (const auto& settings : {distinct(), Settings(), bothOff, distinct()})
        for (auto face : {ContentMode::application, ContentMode::settings, ContentMode::palette,
                          ContentMode::transition, ContentMode::ghost})
            content->setMode (face, settings);

    // The call to front() is evaluated only when the expectation fails, so it does not touch an
    // empty list.
    EXPECT_TRUE (window.calls.empty()) << window.calls.front();
}

TEST_F (ContentControlsTest, ControlsWithoutAWindowSendNothingAndNextSetModeRestoresThem)
{
    // Every callback is now empty, and operating a control must cope with that.
    content->actions = {};
    content->setMode (ContentMode::settings, Settings());

    for (const char* id :
         {"closeButton", "pinButton", "settingsButton", "borderToggle", "labelToggle", "animationToggle",
          "darkThemeToggle", "borderColourButton", "resetBaselineButton", "backButton", "swatchButtons0"})
        click (id);

    // The width is moved away from its default of 2.0, so that its return below proves that
    // setMode restored it.
    moveSlider ("borderWidthSlider", 5.0);
    EXPECT_FALSE (toggleOn ("borderToggle")) << "the control moved";

    // The same face and settings again: they have to be applied to the controls even though
    // nothing new was asked for, as the controls were changed in between.
    content->setMode (ContentMode::settings, Settings());
    EXPECT_TRUE (toggleOn ("borderToggle"));
    EXPECT_TRUE (toggleOn ("labelToggle"));
    EXPECT_FALSE (toggleOn ("pinButton"));
    EXPECT_EQ (control<juce::Slider> ("borderWidthSlider").getValue(), 2.0);
}

} // namespace ORVELA
