// Pointer handling of ORVELAContent. The content listens to all its children, so it sees every
// pointer event inside it: it reports entry, movement over the ghost and exit to the window,
// decides which points of a ghost belong to the window at all, and moves the window by its
// header strip, or the ghost with Shift held.

#include "content/CallIfSet.h"
#include "content/ORVELAContent.h"

namespace ORVELA
{
namespace
{
    /** The header strip: the top 42 pixels, down to and including the separator line. */
    constexpr int headerStripHeight = 42;
} // namespace

//==============================================================================
void ORVELAContent::setPointerPositionSource (std::function<juce::Point<float>()> screenPositionOfPointer)
{
    pointerPositionSource = std::move (screenPositionOfPointer);
}

bool ORVELAContent::pointerIsInsideActiveHitArea() const
{
    const auto screen = pointerPositionSource != nullptr
                            ? pointerPositionSource()
                            : juce::Desktop::getInstance().getMainMouseSource().getScreenPosition();
    return isInsideActiveHitArea (screen.roundToInt() - getScreenPosition());
}

bool ORVELAContent::hitTest (int x, int y) { return isInsideActiveHitArea ({x, y}); }

bool ORVELAContent::isInsideActiveHitArea (juce::Point<int> local) const
{
    if (! getLocalBounds().contains (local))
        return false;

    if (mode != ContentMode::ghost || settings.borderEnabled)
        return true;

    // A ghost without border is only its label; setMode never leaves both off.
    return settings.labelEnabled && ghostLabelHitBounds().contains (local);
}

//==============================================================================
void ORVELAContent::mouseEnter (const juce::MouseEvent& e)
{
    callIfSet (actions.pointerEntered, e.getScreenPosition());
}

void ORVELAContent::mouseMove (const juce::MouseEvent& e)
{
    // Only the ghost reports movement: resting on it is what brings the window back.
    if (mode == ContentMode::ghost)
        callIfSet (actions.pointerEntered, e.getScreenPosition());
}

void ORVELAContent::mouseExit (const juce::MouseEvent&)
{
    // Moving between children, or from a child onto the content's background, also fires
    // exits; only a pointer really outside counts as leaving.
    if (! pointerIsInsideActiveHitArea())
        callIfSet (actions.pointerLeft);
}

//==============================================================================
void ORVELAContent::mouseDown (const juce::MouseEvent& e)
{
    // A drag whose release never arrived is closed first, so the window always hears
    // dragStarted and dragEnded in pairs.
    endWindowDrag();

    if (mode == ContentMode::ghost && e.mods.isShiftDown())
    {
        startWindowDrag (e);
        return;
    }

    if (mode == ContentMode::transition || mode == ContentMode::ghost)
        return;

    const auto local = e.getEventRelativeTo (this).getPosition();
    const auto inHeaderStrip = local.x >= 0 && local.x < getWidth() && local.y >= 0 && local.y < headerStripHeight;

    // The header buttons handle their own clicks; the title label lets its clicks through.
    if (inHeaderStrip && ! isOnHeaderButton (local))
        startWindowDrag (e);
}

void ORVELAContent::mouseDrag (const juce::MouseEvent& e)
{
    if (draggingWindow)
        dragger.dragComponent (getTopLevelComponent(), e, nullptr);
}

void ORVELAContent::mouseUp (const juce::MouseEvent&) { endWindowDrag(); }

bool ORVELAContent::isOnHeaderButton (juce::Point<int> local) const
{
    return pinButton.getBounds().contains (local) || settingsButton.getBounds().contains (local) ||
           closeButton.getBounds().contains (local);
}

void ORVELAContent::startWindowDrag (const juce::MouseEvent& e)
{
    draggingWindow = true;
    callIfSet (actions.dragStarted);

    // The top-level component is the window: the dragger moves it with the pointer.
    dragger.startDraggingComponent (getTopLevelComponent(), e);
}

void ORVELAContent::endWindowDrag()
{
    if (! draggingWindow)
        return;

    draggingWindow = false;
    callIfSet (actions.dragEnded);
}

} // namespace ORVELA
