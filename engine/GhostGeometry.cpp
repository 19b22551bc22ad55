/*
 * Computes the ghost's rectangle and its animation frames as pure functions without shared state.
 * A caller first eases its progress with shrinkEase or smoothstep, then hands the result to
 * shrinkFrame or slideFrame. Scaled and interpolated values pass through roundHalfToEven before
 * they become integer coordinates or sizes.
 */
#include "engine/GhostGeometry.h"

#include <cmath>
#include <limits>

namespace ORVELA::GhostGeometry
{
namespace
{
    double lerp (double from, double to, double amount) { return from + amount * (to - from); }

    int lerpRounded (int from, int to, double amount)
    {
        return roundHalfToEven (lerp ((double) from, (double) to, amount));
    }
} // namespace

int roundHalfToEven (double x)
{
    if (std::isnan (x))
        return 0;

    auto rounded = std::round (x); // halves away from zero

    // An exact half is rounded again at half size: 2.5 became 3 above, but 2 * round (1.25) gives
    // 2, while 3.5 gives 2 * round (1.75) = 4.
    if (std::abs (x - std::trunc (x)) == 0.5)
        rounded = 2.0 * std::round (x / 2.0);

    // Converting a double outside the int range is undefined, so the clamp has to come before the
    // cast.
    constexpr auto lowest = (double) std::numeric_limits<int>::min();
    constexpr auto highest = (double) std::numeric_limits<int>::max();
    return (int) juce::jlimit (lowest, highest, rounded);
}

juce::Rectangle<int> centredOn (juce::Rectangle<int> r, int width, int height)
{
    // Integer division truncates toward zero, which is the centring rule.
    return {r.getX() + r.getWidth() / 2 - width / 2, r.getY() + r.getHeight() / 2 - height / 2, width, height};
}

juce::Rectangle<int> naturalGhost (juce::Rectangle<int> v, double ghostScale, int minimumWidth, int minimumHeight)
{
    if (v.getWidth() <= 0 || v.getHeight() <= 0)
        return {};

    const auto minWidth = (double) juce::jmax (minimumWidth, 1);
    const auto minHeight = (double) juce::jmax (minimumHeight, 1);
    // One scale for both sides keeps the proportions: 200 x 50 with scale 0.25 and minimum 40 x 20
    // takes max (0.25, 0.2, 0.4) = 0.4, giving 80 x 20.
    const auto scale = juce::jmax (ghostScale, minWidth / v.getWidth(), minHeight / v.getHeight());

    const auto width = juce::jmax (roundHalfToEven (v.getWidth() * scale), 1);
    const auto height = juce::jmax (roundHalfToEven (v.getHeight() * scale), 1);
    return centredOn (v, width, height);
}

juce::Rectangle<int> shrinkStart (juce::Rectangle<int> r)
{
    return centredOn (r, roundHalfToEven (r.getWidth() * 0.96), roundHalfToEven (r.getHeight() * 0.96));
}

double shrinkEase (double t) { return t * t * t * t * (5.0 - 4.0 * t); }

double smoothstep (double t) { return t * t * (3.0 - 2.0 * t); }

juce::Rectangle<int> shrinkFrame (juce::Rectangle<int> from, juce::Rectangle<int> to, double eased)
{
    const auto width = lerpRounded (from.getWidth(), to.getWidth(), eased);
    const auto height = lerpRounded (from.getHeight(), to.getHeight(), eased);
    // The last frame lands on `to` only if `to` is itself centred on `from`.
    return centredOn (from, width, height);
}

juce::Rectangle<int> slideFrame (juce::Rectangle<int> from, juce::Rectangle<int> to, double eased)
{
    return {lerpRounded (from.getX(), to.getX(), eased), lerpRounded (from.getY(), to.getY(), eased),
            lerpRounded (from.getWidth(), to.getWidth(), eased), lerpRounded (from.getHeight(), to.getHeight(), eased)};
}

} // namespace ORVELA::GhostGeometry
