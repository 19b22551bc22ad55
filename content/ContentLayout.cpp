// Where every control of ORVELAContent sits. The bounds are fixed offsets from the content's
// edges, the same in every face, so a face change never moves anything.

#include "content/ORVELAContent.h"

namespace ORVELA
{

void ORVELAContent::resized()
{
    const auto w = getWidth();
    const auto h = getHeight();

    // Header strip: the top 42 pixels; three 34 x 30 buttons, 8 apart, 12 from the right edge.
    titleLabel.setBounds (16, 5, std::max (80, w - 158), 32);
    pinButton.setBounds (w - 130, 6, 34, 30);
    settingsButton.setBounds (w - 88, 6, 34, 30);
    closeButton.setBounds (w - 46, 6, 34, 30);

    // Timer face: three fields 96 wide at a pitch of 108, centred.
    setTimeLabel.setBounds (20, 54, w - 40, 20);
    const auto fieldsX = (w - 312) / 2;

    for (size_t i = 0; i < timeFields.size(); ++i)
    {
        const auto x = fieldsX + 108 * (int) i;
        timeFields[i].setBounds (x, 76, 96, 46);
        timeUnitLabels[i].setBounds (x, 124, 96, 18);
    }

    countdownLabel.setBounds (24, 154, w - 48, 104);
    statusLabel.setBounds (24, 263, w - 48, 24);

    // The three timer buttons share w - 68 in equal widths with 10-pixel gaps.
    const auto buttonWidth = (w - 68) / 3;
    startButton.setBounds (24, 302, buttonWidth, 42);
    pauseButton.setBounds (buttonWidth + 34, 302, buttonWidth, 42);
    resetButton.setBounds (2 * buttonWidth + 44, 302, buttonWidth, 42);

    notificationLabel.setBounds (28, 369, 94, 30);
    soundChooser.setBounds (126, 369, w - 252, 30);
    previewButton.setBounds (w - 116, 369, 88, 30);
    volumeLabel.setBounds (28, 417, 78, 30);
    volumeSlider.setBounds (110, 417, w - 220, 30);
    muteToggle.setBounds (w - 102, 417, 76, 30);
    globalGhostHint.setBounds (24, h - 45, w - 48, 22);

    // Settings face: the sliders end 52 pixels from the right edge; from a width of 600 up
    // they are 300 wide, below it they start at x = 248 and narrow.
    settingsTitleLabel.setBounds (36, 60, w - 72, 42);
    const auto m = std::min (w, 600);
    const int sliderYs[] = {130, 194, 258};
    const auto sliders = settingsSliders();

    for (size_t i = 0; i < sliders.size(); ++i)
        sliders[i]->setBounds (w - m + 248, sliderYs[i], m - 300, 34);

    borderToggle.setBounds (110, 334, 92, 28);
    labelToggle.setBounds (220, 334, 82, 28);
    animationToggle.setBounds (320, 334, 110, 28);
    darkThemeToggle.setBounds (445, 334, 120, 28);
    borderColourButton.setBounds (110, 390, 130, 32);
    resetBaselineButton.setBounds (260, 390, 140, 32);
    timingLabel.setBounds (110, 456, w - 160, 26);

    // Palette face: a 4 x 3 grid of 72-pixel squares at a pitch of 86, centred.
    paletteTitleLabel.setBounds (36, 60, w - 72, 42);
    backButton.setBounds (36, h - 58, 90, 32);
    const auto gridX = (w - 330) / 2;

    for (size_t i = 0; i < swatchButtons.size(); ++i)
    {
        const auto column = (int) i % 4;
        const auto row = (int) i / 4;
        swatchButtons[i].setBounds (gridX + 86 * column, 130 + 86 * row, 72, 72);
    }
}

} // namespace ORVELA
