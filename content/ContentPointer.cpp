#include "content/ORVELAContent.h"

namespace ORVELA
{

bool ORVELAContent::pointerIsInsideActiveHitArea() const
{
    const auto local = getLocalPoint (nullptr, juce::Desktop::getMousePositionFloat()).roundToInt();

    if (! getLocalBounds().contains (local))
        return false;

    if (mode == ContentMode::ghost && ! settings.borderEnabled)
        return settings.labelEnabled && ghostLabelHitBounds().contains (local);

    return true;
}

} // namespace ORVELA
