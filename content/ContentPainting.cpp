// How ORVELAContent draws itself and colours its controls: an opaque themed panel in the timer,
// settings and palette faces; only the snapshot, border and label on a transparent background
// in the transition and ghost faces.

#include "content/ORVELAContent.h"

namespace ORVELA
{
namespace
{
    constexpr float panelCornerSize = 10.0f;
    constexpr float countdownCornerSize = 12.0f;
    constexpr float ghostCornerSize = 7.0f;
    constexpr float labelBoxCornerSize = 3.0f;

    // Drawing the label and measuring it in ghostLabelHitBounds both take the font from here; with
    // two different fonts the text would no longer match the box that takes the pointer.
    juce::Font ghostLabelFont (const Settings& settings)
    {
        return juce::Font (juce::FontOptions ((float) settings.labelFontSize, juce::Font::bold));
    }

    // HeaderIconButton reads these same four colour ids in its paintButton, so this works for it
    // as well as for text buttons.
    void colourTextButton (juce::Button& button, const ThemeColours& theme)
    {
        button.setColour (juce::TextButton::buttonColourId, theme.button);
        button.setColour (juce::TextButton::buttonOnColourId, theme.accent);
        button.setColour (juce::TextButton::textColourOffId, theme.text);
        button.setColour (juce::TextButton::textColourOnId, theme.text);
    }

    void colourSlider (juce::Slider& slider, const ThemeColours& theme)
    {
        slider.setColour (juce::Slider::textBoxTextColourId, theme.text);
        slider.setColour (juce::Slider::textBoxBackgroundColourId, theme.panel);
        slider.setColour (juce::Slider::textBoxOutlineColourId, theme.outline);
        slider.setColour (juce::Slider::thumbColourId, theme.accent);
        slider.setColour (juce::Slider::trackColourId, theme.accentWithAlpha (0xa6));
        slider.setColour (juce::Slider::backgroundColourId, theme.outline.withAlpha ((juce::uint8) 0x4c));
    }

    void colourToggle (juce::ToggleButton& toggle, const ThemeColours& theme)
    {
        toggle.setColour (juce::ToggleButton::textColourId, theme.text);
        toggle.setColour (juce::ToggleButton::tickColourId, theme.accent);
        toggle.setColour (juce::ToggleButton::tickDisabledColourId, theme.outline);
    }

    void colourTimeField (juce::TextEditor& field, const ThemeColours& theme)
    {
        field.setColour (juce::TextEditor::textColourId, theme.text);
        field.setColour (juce::TextEditor::backgroundColourId, theme.panel);
        field.setColour (juce::TextEditor::outlineColourId, theme.outline);
        field.setColour (juce::TextEditor::focusedOutlineColourId, theme.accent);
        field.setColour (juce::TextEditor::highlightColourId, theme.accentWithAlpha (0x73));

        // Text already in the editor keeps the colour it was typed with unless told otherwise.
        field.applyColourToAllText (theme.text);
    }
} // namespace

//==============================================================================
void ORVELAContent::applyThemeColours()
{
    const auto theme = ThemeColours::forSettings (settings);

    // Gives every direct child label the plain text colour, so labels with a colour of their own
    // have to be set after this loop.
    for (auto* child : getChildren())
        if (auto* label = dynamic_cast<juce::Label*> (child))
            label->setColour (juce::Label::textColourId, theme.text);

    statusLabel.setColour (juce::Label::textColourId,
                           timerState == TimerState::running ? ThemeColours::running : theme.text);
    // The content paints the countdown's panel itself and children are drawn on top of it, so an
    // opaque label background would hide that panel.
    countdownLabel.setColour (juce::Label::backgroundColourId, juce::Colours::transparentBlack);

    for (auto& field : timeFields)
        colourTimeField (field, theme);

    for (auto* slider : {&volumeSlider, &ghostScaleSlider, &borderWidthSlider, &labelFontSizeSlider})
        colourSlider (*slider, theme);

    soundChooser.setColour (juce::ComboBox::backgroundColourId, theme.panel);
    soundChooser.setColour (juce::ComboBox::textColourId, theme.text);
    soundChooser.setColour (juce::ComboBox::outlineColourId, theme.outline);
    soundChooser.setColour (juce::ComboBox::arrowColourId, theme.text);

    for (auto* toggle : {&muteToggle, &borderToggle, &labelToggle, &animationToggle, &darkThemeToggle})
        colourToggle (*toggle, theme);

    // A shared base coat: the lines after the loop replace single colours of the start, close and
    // border colour buttons, and running them earlier would lose those changes.
    for (juce::Button* button : std::initializer_list<juce::Button*>{
             &pauseButton, &resetButton, &previewButton, &resetBaselineButton, &backButton, &closeButton, &pinButton,
             &settingsButton, &startButton, &borderColourButton})
        colourTextButton (*button, theme);

    // Start carries the accent with black text in both themes.
    startButton.setColour (juce::TextButton::buttonColourId, theme.accentWithAlpha (0xd9));
    startButton.setColour (juce::TextButton::textColourOffId, juce::Colours::black);
    closeButton.setColour (juce::TextButton::buttonOnColourId, ThemeColours::closePressed); // red while pressed
    borderColourButton.setColour (juce::TextButton::buttonColourId, settings.baseColour);

    for (auto& swatch : swatchButtons)
    {
        swatch.setColour (juce::TextButton::buttonOnColourId, theme.accent);
        swatch.setColour (juce::TextButton::textColourOffId, theme.text);
        swatch.setColour (juce::TextButton::textColourOnId, theme.text);
    }
}

//==============================================================================
void ORVELAContent::paint (juce::Graphics& g)
{
    if (mode == ContentMode::transition || mode == ContentMode::ghost)
        paintGhostOrTransition (g);
    else
        paintPanelFace (g);
}

void ORVELAContent::paintPanelFace (juce::Graphics& g)
{
    const auto theme = ThemeColours::forSettings (settings);
    const auto w = (float) getWidth();
    const auto h = (float) getHeight();

    g.fillAll (theme.button);

    g.setColour (theme.accentWithAlpha (0xa6));
    // The inset keeps the one-pixel line inside the component, and the lower limit of 0 avoids a
    // negative size when it is less than 2 pixels wide or high.
    g.drawRoundedRectangle ({1.0f, 1.0f, std::max (w - 2.0f, 0.0f), std::max (h - 2.0f, 0.0f)}, panelCornerSize, 1.0f);

    g.setColour (theme.separator);
    // Row 41 is the last of the 42-pixel header strip that mouseDown treats as the drag area, so
    // the two have to change together.
    g.fillRect (1, 41, getWidth() - 2, 1);

    if (mode == ContentMode::settings)
        paintSettingsCaptions (g);
    else if (mode == ContentMode::application)
        paintCountdownPanel (g);
}

void ORVELAContent::paintSettingsCaptions (juce::Graphics& g)
{
    g.setColour (ThemeColours::forSettings (settings).text);
    g.setFont (juce::FontOptions (13.0f));

    for (const auto* slider : settingsSliders())
    {
        const auto b = slider->getBounds();
        // The slider's name is the caption. Its box ends 10 pixels left of the slider: at a
        // content width of 600 the slider starts at x = 248 and the box runs from 88 to 238.
        g.drawText (slider->getName(), juce::Rectangle<int> (b.getX() - 160, b.getY(), 150, b.getHeight()),
                    juce::Justification::centredRight, true);
    }
}

// Follows the label's bounds. Half of the one-pixel outline falls outside them, and the 2 extra
// pixels that refreshTimerUI repaints cover it.
void ORVELAContent::paintCountdownPanel (juce::Graphics& g)
{
    const auto theme = ThemeColours::forSettings (settings);
    const auto area = countdownLabel.getBounds().toFloat();

    g.setColour (theme.countdownPanel);
    g.fillRoundedRectangle (area, countdownCornerSize);
    g.setColour (theme.accentWithAlpha (0x4c));
    g.drawRoundedRectangle (area, countdownCornerSize, 1.0f);
}

void ORVELAContent::paintGhostOrTransition (juce::Graphics& g)
{
    const auto w = (float) getWidth();
    const auto h = (float) getHeight();
    const auto theme = ThemeColours::forSettings (settings);

    if (snapshot.isValid() && snapshotOpacity > 0.001f)
    {
        const auto iw = snapshot.getWidth();
        const auto ih = snapshot.getHeight();
        // Each axis is stretched on its own to fill the current size: a 640 x 400 snapshot in
        // content of 320 x 100 is scaled by 0.5 and 0.25.
        const auto scale =
            iw > 0 && ih > 0 ? juce::AffineTransform::scale (w / (float) iw, h / (float) ih) : juce::AffineTransform();
        g.setOpacity (snapshotOpacity);
        g.drawImageTransformed (snapshot, scale);
        g.setOpacity (1.0f);
    }

    const auto isGhost = mode == ContentMode::ghost;

    // An almost invisible fill (alpha 2, not 0) so the ghost's area still takes the pointer.
    if (isGhost && (settings.borderEnabled || settings.labelEnabled))
    {
        g.setColour (theme.accentWithAlpha (0x02));

        // Mirrors isInsideActiveHitArea: with a border the whole content takes the pointer,
        // without one only the label box. If the two drift apart, hitTest accepts points that have
        // no fill under them.
        if (settings.borderEnabled)
            g.fillRoundedRectangle (getLocalBounds().toFloat(), ghostCornerSize);
        else
            g.fillRoundedRectangle (ghostLabelHitBounds().toFloat(), labelBoxCornerSize);
    }

    if (settings.borderEnabled)
    {
        const auto b = (float) settings.borderWidth;
        // Scales the colour's own alpha by the fade: 230 at a borderOpacity of 0.5 gives 115.
        // Without the limit, a product above 255 would wrap in the cast to a byte.
        const auto alpha = juce::jlimit (0, 255, juce::roundToInt (settings.baseColour.getAlpha() * borderOpacity));
        g.setColour (theme.accentWithAlpha ((juce::uint8) alpha));
        // A stroke is centred on its path, so the rectangle is inset by half the width: a border
        // of 4 starts at 2 and its outer edge lands on the content's edge.
        g.drawRoundedRectangle ({b / 2.0f, b / 2.0f, std::max (w - b, 0.0f), std::max (h - b, 0.0f)}, ghostCornerSize,
                                b);
    }

    if (isGhost && settings.labelEnabled)
    {
        g.setColour (settings.baseColour);
        g.setFont (ghostLabelFont (settings));
        g.drawFittedText (ghostLabelText, ghostLabelHitBounds(), juce::Justification::centred, 1, 0.0f);
    }
}

// In the content's local coordinates. hitTest depends on it as well as paint, so a change here
// moves both the drawn label and the area that takes the pointer.
juce::Rectangle<int> ORVELAContent::ghostLabelHitBounds() const
{
    const auto font = ghostLabelFont (settings);
    const auto textWidth = juce::GlyphArrangement::getStringWidth (font, ghostLabelText);
    const auto w = getWidth();
    const auto h = getHeight();

    // Padding is 10 in height and 12 in width; the box stays at least 8 pixels smaller than the
    // content where there is room, and never shrinks below 1. With text 101 wide and a font height
    // of 20 in 400 x 300, the box is 113 x 30 at (144, 135).
    const auto boxHeight = std::max (1, std::min (juce::roundToInt (font.getHeight()) + 10, std::max (h - 8, 0)));
    const auto boxWidth = std::max (1, std::min (juce::roundToInt (textWidth) + 12, std::max (w - 8, 0)));
    return {w / 2 - boxWidth / 2, h / 2 - boxHeight / 2, boxWidth, boxHeight};
}

} // namespace ORVELA
