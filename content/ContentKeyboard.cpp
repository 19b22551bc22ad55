// Keys of ORVELAContent: the Global Ghost command in every face and the countdown keys of the
// timer face. A focused time field handles its own keys first.

#include "content/CallIfSet.h"
#include "content/ORVELAContent.h"

namespace ORVELA
{
namespace
{
    bool isLetterG (juce::juce_wchar c) { return c == 'g' || c == 'G'; }

    /** Shift with Ctrl or Command and G. X11 turns the text of Ctrl+G into the control
        character 0x07 and reports the letter only as the key code, so either identifies G. */
    bool isGlobalGhostKey (const juce::KeyPress& key)
    {
        const auto modifiers = key.getModifiers();
        return modifiers.isShiftDown() && (modifiers.isCtrlDown() || modifiers.isCommandDown()) &&
               (isLetterG (key.getTextCharacter()) || isLetterG ((juce::juce_wchar) key.getKeyCode()));
    }
} // namespace

bool ORVELAContent::keyPressed (const juce::KeyPress& key)
{
    if (isGlobalGhostKey (key))
    {
        callIfSet (actions.globalGhostRequested);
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
