/*
 * Paints a button as a line icon on a rounded background. paintButton fills the background first,
 * then sets the icon colour and hands the button's centre to one of three drawing helpers. The
 * helpers set no colour of their own and use fixed pixel offsets around that centre, so the icon
 * keeps its size when the button is resized.
 */
#include "content/HeaderIconButton.h"

#include <cmath>

namespace ORVELA
{
namespace
{
    constexpr float strokeThickness = 2.0f;

    void drawClose (juce::Graphics& g, juce::Point<float> centre)
    {
        g.drawLine ({centre + juce::Point<float> (-6.0f, -6.0f), centre + juce::Point<float> (6.0f, 6.0f)},
                    strokeThickness);
        g.drawLine ({centre + juce::Point<float> (6.0f, -6.0f), centre + juce::Point<float> (-6.0f, 6.0f)},
                    strokeThickness);
    }

    void drawPin (juce::Graphics& g, juce::Point<float> centre)
    {
        // Built around (0, 0) and moved to the centre only when stroked.
        juce::Path pin;
        pin.startNewSubPath (-6.0f, -7.0f); // head
        pin.lineTo (6.0f, -7.0f);
        pin.startNewSubPath (-4.0f, -6.0f); // body
        pin.lineTo (-3.0f, 0.0f);
        pin.lineTo (3.0f, 0.0f);
        pin.lineTo (4.0f, -6.0f);
        pin.startNewSubPath (-6.0f, 1.0f); // collar
        pin.lineTo (6.0f, 1.0f);
        pin.startNewSubPath (0.0f, 1.0f); // needle
        pin.lineTo (0.0f, 9.0f);

        const juce::PathStrokeType stroke (strokeThickness, juce::PathStrokeType::curved,
                                           juce::PathStrokeType::rounded);
        g.strokePath (pin, stroke, juce::AffineTransform::translation (centre));
    }

    void drawGear (juce::Graphics& g, juce::Point<float> centre)
    {
        for (int ray = 0; ray < 8; ++ray)
        {
            // Rays are 45 degrees apart and run from the ring at radius 7 out to 10. Ray 2 points
            // straight down, from (0, 7) to (0, 10), as y grows downwards.
            const auto angle = juce::MathConstants<float>::pi * 0.25f * (float) ray;
            const juce::Point<float> direction (std::cos (angle), std::sin (angle));
            g.drawLine ({centre + direction * 7.0f, centre + direction * 10.0f}, strokeThickness);
        }

        g.drawEllipse (juce::Rectangle<float> (-7.0f, -7.0f, 14.0f, 14.0f) + centre, strokeThickness);
        g.fillEllipse (juce::Rectangle<float> (-2.0f, -2.0f, 4.0f, 4.0f) + centre);
    }
} // namespace

HeaderIconButton::HeaderIconButton (const juce::String& name, Icon iconToDraw)
    : juce::Button (name)
    , icon (iconToDraw)
{
}

void HeaderIconButton::paintButton (juce::Graphics& g, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown)
{
    // A toggled button looks the same as one held down, and hovering changes neither.
    const auto on = shouldDrawButtonAsDown || getToggleState();
    auto background = findColour (on ? juce::TextButton::buttonOnColourId : juce::TextButton::buttonColourId);

    if (shouldDrawButtonAsHighlighted && ! on)
        background = background.contrasting (0.08f);

    const auto w = (float) getWidth();
    const auto h = (float) getHeight();
    g.setColour (background);
    // The half-pixel inset keeps the smoothed edge inside the button's bounds.
    g.fillRoundedRectangle (0.5f, 0.5f, std::max (w - 1.0f, 0.0f), std::max (h - 1.0f, 0.0f), 6.0f);

    g.setColour (findColour (on ? juce::TextButton::textColourOnId : juce::TextButton::textColourOffId));
    const juce::Point<float> centre (w * 0.5f, h * 0.5f);

    switch (icon)
    {
        case Icon::close:
            drawClose (g, centre);
            break;
        case Icon::pin:
            drawPin (g, centre);
            break;
        case Icon::settings:
            drawGear (g, centre);
            break;
    }
}

} // namespace ORVELA
