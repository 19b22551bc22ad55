// Keys of ORVELAContent: the Global Ghost command in every face and the countdown keys of the
// timer face. A focused time field handles its own keys first.

#include "content/ORVELAContent.h"

namespace ORVELA
{
namespace
{
    bool isGlobalGhostKey (const juce::KeyPress& key)
    {
        const auto modifiers = key.getModifiers();
        const auto character = key.getTextCharacter();
        return modifiers.isShiftDown() && (modifiers.isCtrlDown() || modifiers.isCommandDown()) &&
               (character == 'g' || character == 'G');
    }
} // namespace

bool ORVELAContent::keyPressed (const juce::KeyPress& key)
{
    if (isGlobalGhostKey (key))
    {
        if (actions.globalGhostRequested != nullptr)
            actions.globalGhostRequested();

        return true;
    }

    if (mode != ContentMode::application)
        return false;

    const auto code = key.getKeyCode();

    if (code == juce::KeyPress::escapeKey)
    {
        resetCountdown();
        return true;
    }

    if (code == juce::KeyPress::spaceKey)
    {
        if (timerState == TimerState::running || timerState == TimerState::paused)
            togglePause();
        else
            startTimerFromControls();

        return true;
    }

    if (code == juce::KeyPress::returnKey || code == juce::KeyPress::numberPadEquals)
    {
        startTimerFromControls();
        return true;
    }

    return false;
}

} // namespace ORVELA
