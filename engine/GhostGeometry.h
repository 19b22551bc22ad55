#pragma once

#include <juce_graphics/juce_graphics.h>

namespace ORVELA
{

/** The rectangle arithmetic of the ghost and its animations. Centring truncates halves toward
    zero; scaled and interpolated sizes round to the nearest integer, halves to even. */
namespace GhostGeometry
{
    /** x rounded to the nearest integer, halves to the even neighbour; saturates at the int range. */
    int roundHalfToEven (double x);

    /** A rectangle of the given size centred on r's centre. */
    juce::Rectangle<int> centredOn (juce::Rectangle<int> r, int width, int height);

    /** The ghost of a full-size rectangle v: v scaled by ghostScale, but never smaller than the
        minimum ghost size (each raised to at least 1) in either direction, centred on v.
        (0, 0, 0, 0) for an empty v. */
    juce::Rectangle<int> naturalGhost (juce::Rectangle<int> v, double ghostScale, int minimumWidth, int minimumHeight);

    /** Where the shrink starts: r reduced to 96 % about its centre. */
    juce::Rectangle<int> shrinkStart (juce::Rectangle<int> r);

    /** Easing of the shrink, 5t^4 - 4t^5: slow start, fast finish, zero slope at both ends. */
    double shrinkEase (double t);

    /** Easing of growing and sliding: smoothstep, 3t^2 - 2t^3. */
    double smoothstep (double t);

    /** One shrink frame: the size eased from `from` towards `to`, kept centred on `from`. */
    juce::Rectangle<int> shrinkFrame (juce::Rectangle<int> from, juce::Rectangle<int> to, double eased);

    /** One grow or slide frame: position and size each interpolated from `from` to `to`. */
    juce::Rectangle<int> slideFrame (juce::Rectangle<int> from, juce::Rectangle<int> to, double eased);
} // namespace GhostGeometry

} // namespace ORVELA
