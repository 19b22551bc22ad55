/*
 * Turns the arrow keys of a time field into steps of -1 or +1 for onNavigate, so they never move
 * the caret; a step of 0 hands the key to juce::TextEditor.
 */
#include "content/TimeFieldEditor.h"

namespace ORVELA
{
namespace
{
    int navigationStep (const juce::KeyPress& key)
    {
        const auto code = key.getKeyCode();

        if (code == juce::KeyPress::upKey || code == juce::KeyPress::leftKey)
            return -1;

        if (code == juce::KeyPress::downKey || code == juce::KeyPress::rightKey)
            return 1;

        return 0;
    }
} // namespace

bool TimeFieldEditor::keyPressed (const juce::KeyPress& key)
{
    const auto step = navigationStep (key);

    if (step == 0)
        return juce::TextEditor::keyPressed (key);

    if (onNavigate != nullptr)
        onNavigate (step);

    return true;
}

} // namespace ORVELA
