#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace ORVELA
{

/** One of the three two-digit fields (hours, minutes, seconds) of the timer face. The arrow
    keys move between the fields through onNavigate; every other key is the text editor's. */
class TimeFieldEditor final : public juce::TextEditor
{
public:
    /** Called with -1 for the up and left arrows and +1 for the down and right arrows. */
    std::function<void (int step)> onNavigate;

    /** Consumes the four arrow keys whatever modifiers are held, even without onNavigate. */
    bool keyPressed (const juce::KeyPress& key) override;
};

} // namespace ORVELA
