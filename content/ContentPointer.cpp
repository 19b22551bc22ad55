#include "content/ORVELAContent.h"

namespace ORVELA
{

bool ORVELAContent::pointerIsInsideActiveHitArea() const
{
    const auto screen = juce::Desktop::getInstance().getMainMouseSource().getScreenPosition();
    const auto local = getLocalPoint (nullptr, screen).roundToInt();

    if (! getLocalBounds().contains (local))
        return false;

    if (mode == ContentMode::ghost && ! settings.borderEnabled)
        return settings.labelEnabled && ghostLabelHitBounds().contains (local);

    return true;
}

} // namespace ORVELA
