#include "app/WindowIcon.h"

#include "app/IconData.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace ORVELA
{

juce::Image createApplicationIcon (int size)
{
    const auto svg = juce::parseXML (juce::String::fromUTF8 (IconData::svg));

    if (svg == nullptr)
        return {};

    const auto drawable = juce::Drawable::createFromSVG (*svg);

    if (drawable == nullptr)
        return {};

    // In memory: the pixels become the platform's icon (Direct2D images draw nothing under Wine).
    juce::Image image (juce::Image::ARGB, size, size, true, juce::SoftwareImageType());
    juce::Graphics g (image);
    // The SVG is drawn on a 256-unit canvas; scale that canvas, not the shapes' bounding box.
    drawable->draw (g, 1.0f, juce::AffineTransform::scale ((float) size / 256.0f));
    return image;
}

} // namespace ORVELA
