// The header, settings and palette controls of ORVELAContent. None of them changes the
// appearance itself: each composes a complete Settings record (or a face request) and hands it
// to the window through the Actions; the window answers with setMode, which writes the stored
// record back into the controls.

#include "content/CallIfSet.h"
#include "content/ORVELAContent.h"

namespace ORVELA
{
namespace
{
    /** The appearance after a reset: the defaults with a dark theme, keeping only the pin. */
    Settings baselineKeeping (bool pinned)
    {
        Settings baseline;
        baseline.ghostScale = 0.5;
        baseline.borderWidth = 2.0;
        baseline.borderEnabled = true;
        baseline.labelEnabled = true;
        baseline.labelFontSize = 12.0;
        baseline.colorSaturation = 1.0;
        baseline.colorBrightness = 1.0;
        baseline.animationEnabled = true;
        baseline.pinned = pinned;
        baseline.darkTheme = true;
        baseline.baseColour = palette[9];
        return baseline;
    }

    /** Clamps the slider-backed fields into their ranges; saturation and brightness are fixed. */
    Settings withClampedRanges (Settings settings)
    {
        settings.ghostScale = juce::jlimit (0.1, 0.8, settings.ghostScale);
        settings.borderWidth = juce::jlimit (1.0, 5.0, settings.borderWidth);
        settings.labelFontSize = juce::jlimit (8.0, 28.0, settings.labelFontSize);
        settings.colorSaturation = 1.0;
        settings.colorBrightness = 1.0;
        return settings;
    }
} // namespace

//==============================================================================
void ORVELAContent::connectHeaderCallbacks()
{
    closeButton.onClick = [this] { callIfSet (actions.closeRequested); };
    settingsButton.onClick = [this] { settingsButtonClicked(); };

    // The button has already flipped its toggle state when this runs.
    pinButton.onClick = [this]
    {
        if (! updatingControls)
            callIfSet (actions.pinnedChanged, pinButton.getToggleState());
    };
}

void ORVELAContent::connectSettingsCallbacks()
{
    for (auto* slider : settingsSliders())
        slider->onValueChange = [this] { sendSettingsFromControls(); };

    animationToggle.onClick = [this] { sendSettingsFromControls(); };
    darkThemeToggle.onClick = [this] { sendSettingsFromControls(); };
    borderToggle.onClick = [this] { sendBorderChange(); };
    labelToggle.onClick = [this] { sendLabelChange(); };
    resetBaselineButton.onClick = [this] { sendBaseline(); };
    borderColourButton.onClick = [this] { callIfSet (actions.paletteRequested); };
    backButton.onClick = [this] { callIfSet (actions.paletteClosed); };
}

void ORVELAContent::connectSwatchCallbacks()
{
    for (size_t i = 0; i < swatchButtons.size(); ++i)
        swatchButtons[i].onClick = [this, i] { sendSwatch (i); };
}

//==============================================================================
void ORVELAContent::settingsButtonClicked()
{
    // From the palette the button also goes straight back to the timer face.
    switch (mode)
    {
        case ContentMode::application:
            callIfSet (actions.settingsRequested);
            break;

        case ContentMode::settings:
        case ContentMode::palette:
            callIfSet (actions.settingsClosed);
            break;

        case ContentMode::transition:
        case ContentMode::ghost:
            break;
    }
}

void ORVELAContent::sendSettingsFromControls()
{
    if (updatingControls)
        return;

    const auto ghostScale = ghostScaleSlider.getValue();
    const auto borderWidth = borderWidthSlider.getValue();
    const auto labelFontSize = labelFontSizeSlider.getValue();
    const auto borderOn = borderToggle.getToggleState();
    const auto labelOn = labelToggle.getToggleState();
    const auto animationOn = animationToggle.getToggleState();
    const auto darkOn = darkThemeToggle.getToggleState();

    if (actions.settingsChanged == nullptr)
        return;

    Settings composed;
    composed.ghostScale = ghostScale;
    composed.borderWidth = borderWidth;
    composed.borderEnabled = borderOn || ! labelOn; // never both off
    composed.labelEnabled = labelOn;
    composed.labelFontSize = labelFontSize;
    composed.animationEnabled = animationOn;
    composed.pinned = settings.pinned;
    composed.darkTheme = darkOn;
    composed.baseColour = settings.baseColour;

    actions.settingsChanged (withClampedRanges (composed));
}

void ORVELAContent::sendBorderChange()
{
    if (updatingControls)
        return;

    const auto borderOn = borderToggle.getToggleState();

    if (actions.settingsChanged == nullptr)
        return;

    auto changed = settings;
    changed.borderEnabled = borderOn;

    // Switching the border off switches the label on, so the ghost keeps a visible part.
    if (! borderOn)
        changed.labelEnabled = true;

    actions.settingsChanged (withClampedRanges (changed));
}

void ORVELAContent::sendLabelChange()
{
    if (updatingControls)
        return;

    const auto labelOn = labelToggle.getToggleState();

    if (actions.settingsChanged == nullptr)
        return;

    auto changed = settings;
    changed.labelEnabled = labelOn;

    if (! labelOn)
        changed.borderEnabled = true;

    actions.settingsChanged (withClampedRanges (changed));
}

void ORVELAContent::sendBaseline()
{
    if (! updatingControls)
        callIfSet (actions.settingsChanged, baselineKeeping (settings.pinned));
}

void ORVELAContent::sendSwatch (size_t index)
{
    // Every other field stays as the window last presented it.
    auto changed = settings;
    changed.baseColour = palette[index];
    callIfSet (actions.settingsChanged, changed);
}

} // namespace ORVELA
