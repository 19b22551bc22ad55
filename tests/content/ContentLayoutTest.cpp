/*
 * Pins down where the content places its controls and what each face shows. Expected bounds stand
 * in tables, which are compared with the controls found by their ids; a second table for a wider
 * content shows which parts stretch and which only move. The other cases switch faces through
 * setMode and then read back the visible ids, the title, the stored settings and the values on the
 * controls. No window is needed, because bounds, visibility flags and values can be read from a
 * component that is not on the desktop.
 */
#include "ContentFixture.h"

#include <set>

namespace ORVELA
{
namespace
{
    // One row of a table: a control's id and its expected bounds, relative to the content.
    struct Placement
    {
        const char* id;
        juce::Rectangle<int> bounds;
    };

    class ContentLayoutTest : public test::ContentFixture
    {
    protected:
        // Uses EXPECT, so one run reports every misplaced control of the table. An unknown id
        // makes control() throw, which ends the test there.
        void expectBounds (const std::vector<Placement>& table)
        {
            for (const auto& [id, bounds] : table)
                EXPECT_EQ (control (id).getBounds(), bounds) << id << " at width " << content->getWidth();
        }

        // Reads each child's own visibility flag. isShowing() would be false for all of them, as
        // the content is in no window here.
        std::set<juce::String> visibleControls() const
        {
            std::set<juce::String> visible;

            for (auto* child : content->getChildren())
                if (child->isVisible())
                    visible.insert (child->getComponentID());

            return visible;
        }

        // Builds the ids of an array of controls, counted from 0: "timeFields" with 3 gives
        // timeFields0 to timeFields2.
        static std::set<juce::String> numbered (const juce::String& prefix, int count)
        {
            std::set<juce::String> ids;

            for (int i = 0; i < count; ++i)
                ids.insert (prefix + juce::String (i));

            return ids;
        }

        // Takes the first set by value, so that shared sets such as header stay unchanged when
        // more ids are added.
        static std::set<juce::String> join (std::set<juce::String> a, const std::set<juce::String>& b)
        {
            a.insert (b.begin(), b.end());
            return a;
        }
    };

    // Shown in the timer, settings and palette faces; the transition and the ghost hide these too.
    const std::set<juce::String> header{"titleLabel", "closeButton", "pinButton", "settingsButton"};
} // namespace

TEST_F (ContentLayoutTest, BoundsAtTheDefaultWidth)
{
    ASSERT_EQ (content->getBounds(), juce::Rectangle<int> (0, 0, 500, 520));

    // Controls of hidden faces are listed as well, since they are laid out whichever face is up.
    // Some rows follow from the width: the three fields take 3 * 96 + 2 * 12 = 312 pixels, and
    // (500 - 312) / 2 = 94 centres them. The swatches form 4 columns with a step of 72 + 14 = 86,
    // so swatch 5 is in column 1 of row 1, at 85 + 86 = 171 and 130 + 86 = 216.
    expectBounds ({
        {"titleLabel", {16, 5, 342, 32}},
        {"pinButton", {370, 6, 34, 30}},
        {"settingsButton", {412, 6, 34, 30}},
        {"closeButton", {454, 6, 34, 30}},
        {"setTimeLabel", {20, 54, 460, 20}},
        {"timeFields0", {94, 76, 96, 46}},
        {"timeFields1", {202, 76, 96, 46}},
        {"timeFields2", {310, 76, 96, 46}},
        {"timeUnitLabels0", {94, 124, 96, 18}},
        {"timeUnitLabels2", {310, 124, 96, 18}},
        {"countdownLabel", {24, 154, 452, 104}},
        {"statusLabel", {24, 263, 452, 24}},
        {"startButton", {24, 302, 144, 42}},
        {"pauseButton", {178, 302, 144, 42}},
        {"resetButton", {332, 302, 144, 42}},
        {"notificationLabel", {28, 369, 94, 30}},
        {"soundChooser", {126, 369, 248, 30}},
        {"previewButton", {384, 369, 88, 30}},
        {"volumeLabel", {28, 417, 78, 30}},
        {"volumeSlider", {110, 417, 280, 30}},
        {"muteToggle", {398, 417, 76, 30}},
        {"globalGhostHint", {24, 475, 452, 22}},
        {"settingsTitleLabel", {36, 60, 428, 42}},
        {"ghostScaleSlider", {248, 130, 200, 34}},
        {"borderWidthSlider", {248, 194, 200, 34}},
        {"labelFontSizeSlider", {248, 258, 200, 34}},
        {"borderToggle", {110, 334, 92, 28}},
        {"labelToggle", {220, 334, 82, 28}},
        {"animationToggle", {320, 334, 110, 28}},
        {"darkThemeToggle", {445, 334, 120, 28}},
        {"borderColourButton", {110, 390, 130, 32}},
        {"resetBaselineButton", {260, 390, 140, 32}},
        {"timingLabel", {110, 456, 340, 26}},
        {"paletteTitleLabel", {36, 60, 428, 42}},
        {"backButton", {36, 462, 90, 32}},
        {"swatchButtons0", {85, 130, 72, 72}},
        {"swatchButtons5", {171, 216, 72, 72}},
        {"swatchButtons11", {343, 302, 72, 72}},
    });
}

TEST_F (ContentLayoutTest, BoundsAtWidth640)
{
    content->setSize (640, 520);

    // The 140 extra pixels are shared out differently. Fields and swatches keep their size and
    // move by half, 70; the header buttons keep their distance from the right edge and move by
    // 140; the volume slider grows by 140. The three main buttons divide 592 - 2 * 10 = 572
    // pixels, and 572 / 3 is cut to 190, which leaves 2 pixels over at the right.
    expectBounds ({
        {"titleLabel", {16, 5, 482, 32}},
        {"pinButton", {510, 6, 34, 30}},
        {"settingsButton", {552, 6, 34, 30}},
        {"closeButton", {594, 6, 34, 30}},
        {"timeFields0", {164, 76, 96, 46}},
        {"timeFields2", {380, 76, 96, 46}},
        {"countdownLabel", {24, 154, 592, 104}},
        {"startButton", {24, 302, 190, 42}},
        {"pauseButton", {224, 302, 190, 42}},
        {"resetButton", {424, 302, 190, 42}},
        {"soundChooser", {126, 369, 388, 30}},
        {"previewButton", {524, 369, 88, 30}},
        {"volumeSlider", {110, 417, 420, 30}},
        {"muteToggle", {538, 417, 76, 30}},
        {"ghostScaleSlider", {288, 130, 300, 34}},
        {"borderWidthSlider", {288, 194, 300, 34}},
        {"labelFontSizeSlider", {288, 258, 300, 34}},
        {"timingLabel", {110, 456, 480, 26}},
        {"swatchButtons0", {155, 130, 72, 72}},
        {"swatchButtons11", {413, 302, 72, 72}},
    });
}

TEST_F (ContentLayoutTest, EachFaceShowsItsOwnControls)
{
    const auto timer = join (join (join (header, numbered ("timeFields", 3)), numbered ("timeUnitLabels", 3)),
                             {"setTimeLabel", "countdownLabel", "statusLabel", "startButton", "pauseButton",
                              "resetButton", "notificationLabel", "soundChooser", "previewButton", "volumeLabel",
                              "volumeSlider", "muteToggle", "globalGhostHint"});
    const auto settingsFace =
        join (header, {"settingsTitleLabel", "ghostScaleSlider", "borderWidthSlider", "labelFontSizeSlider",
                       "borderToggle", "labelToggle", "animationToggle", "darkThemeToggle", "borderColourButton",
                       "resetBaselineButton", "timingLabel"});
    const auto paletteFace = join (join (header, numbered ("swatchButtons", 12)), {"paletteTitleLabel", "backButton"});

    EXPECT_EQ (visibleControls(), timer) << "after construction";
    // All faces keep their controls as children at all times and only change their visibility: 4
    // in the header, 19 for the timer, 11 for the settings and 14 for the palette make 48. A new
    // control has to be added here and to its face's set.
    EXPECT_EQ (content->getNumChildComponents(), 48);

    const Settings settings;
    // The timer face comes last, after two faces that show nothing, to prove that its controls and
    // the header come back.
    const std::pair<ContentMode, std::set<juce::String>> faces[] = {
        {ContentMode::settings, settingsFace}, {ContentMode::palette, paletteFace},
        {ContentMode::transition, {}},         {ContentMode::ghost, {}},
        {ContentMode::application, timer},
    };

    for (const auto& [face, expected] : faces)
    {
        content->setMode (face, settings);
        EXPECT_EQ (content->getMode(), face);
        EXPECT_EQ (visibleControls(), expected) << "face " << (int) face;
    }
}

TEST_F (ContentLayoutTest, TitleAndSettingsButtonFollowTheFace)
{
    const Settings settings;
    auto& title = control<juce::Label> ("titleLabel");
    auto& settingsButton = control<juce::Button> ("settingsButton");

    EXPECT_EQ (title.getText(), "ORVELA Timer 1.0.0");
    EXPECT_FALSE (settingsButton.getToggleState());

    content->setMode (ContentMode::settings, settings);
    EXPECT_EQ (title.getText(), "ORVELA Settings 1.0.0");
    EXPECT_TRUE (settingsButton.getToggleState());

    content->setMode (ContentMode::palette, settings);
    EXPECT_EQ (title.getText(), "Border Color");
    EXPECT_TRUE (settingsButton.getToggleState());

    // The ghost hides the header and leaves the title text alone, so the palette's title is still
    // there. This expectation depends on the palette having been the face before.
    content->setMode (ContentMode::ghost, settings);
    EXPECT_EQ (title.getText(), "Border Color");
    EXPECT_FALSE (settingsButton.getToggleState());
}

TEST_F (ContentLayoutTest, SetModeNormalisesAndShowsTheSettings)
{
    // Numbers outside their ranges, with the border and the label both off.
    Settings wild;
    wild.ghostScale = 2.0;
    wild.borderWidth = 0.0;
    wild.labelFontSize = 40.0;
    wild.borderEnabled = false;
    wild.labelEnabled = false;
    wild.colorSaturation = 0.3;
    wild.pinned = true;
    wild.darkTheme = false;

    content->setMode (ContentMode::settings, wild);

    const auto& stored = content->getSettings();
    // Values are moved to the nearest limit: 2.0 down to 0.8, 0.0 up to 1.0, 40 down to 28.
    EXPECT_EQ (stored.ghostScale, 0.8);
    EXPECT_EQ (stored.borderWidth, 1.0);
    EXPECT_EQ (stored.labelFontSize, 28.0);
    // With border and label both off the ghost would show neither, so the border is switched on
    // again; the label stays off, as its toggle shows below.
    EXPECT_TRUE (stored.borderEnabled);
    EXPECT_EQ (stored.colorSaturation, 1.0);

    // The controls must show the corrected values, not the ones passed in.
    EXPECT_EQ (control<juce::Slider> ("ghostScaleSlider").getValue(), 0.8);
    EXPECT_EQ (control<juce::Slider> ("borderWidthSlider").getValue(), 1.0);
    EXPECT_EQ (control<juce::Slider> ("labelFontSizeSlider").getValue(), 28.0);
    EXPECT_TRUE (control<juce::Button> ("borderToggle").getToggleState());
    EXPECT_FALSE (control<juce::Button> ("labelToggle").getToggleState());
    EXPECT_FALSE (control<juce::Button> ("darkThemeToggle").getToggleState());
    EXPECT_TRUE (control<juce::Button> ("pinButton").getToggleState());
}

TEST_F (ContentLayoutTest, ControlsCarryTheirTextsAndRanges)
{
    auto& chooser = control<juce::ComboBox> ("soundChooser");
    ASSERT_EQ (chooser.getNumItems(), 5);

    // The loop runs over item ids from 1 to 5, while getItemText takes an index from 0, hence id -
    // 1.
    for (int id = 1; id <= 5; ++id)
        EXPECT_EQ (chooser.getItemText (id - 1),
                   juce::StringArray ({"Bell", "Chime", "Digital", "Beep", "Soft"})[id - 1]);

    auto& volume = control<juce::Slider> ("volumeSlider");
    EXPECT_EQ (volume.getRange(), juce::Range<double> (0.0, 100.0));
    EXPECT_EQ (volume.getInterval(), 1.0);
    EXPECT_EQ (volume.getTextValueSuffix(), "%");

    // The escaped bytes are UTF-8 and need CharPointer_UTF8, because juce::String expects a plain
    // char literal to be ASCII.
    EXPECT_EQ (control<juce::Label> ("globalGhostHint").getText(),
               juce::String (juce::CharPointer_UTF8 ("Global Ghost   \xe2\x8c\x98\xe2\x87\xa7G / Ctrl+Shift+G")));
    EXPECT_EQ (control<juce::Slider> ("borderWidthSlider").getName(), "Border Width");
    // Ids count from 0 but the button texts from 1, so swatch 11 reads 12.
    EXPECT_EQ (control<juce::Button> ("swatchButtons11").getButtonText(), "12");
    EXPECT_EQ (control<juce::Button> ("swatchButtons9").findColour (juce::TextButton::buttonColourId),
               juce::Colour (0xe659c7ffu));
    // Both start as true, so the check passes only if the call clears them.
    bool takesClicks = true, childrenTakeClicks = true;
    control ("titleLabel").getInterceptsMouseClicks (takesClicks, childrenTakeClicks);
    EXPECT_FALSE (takesClicks || childrenTakeClicks) << "labels let clicks through to the content";
}

} // namespace ORVELA
