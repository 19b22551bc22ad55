/*
 * Turns a countdown state into the text of the status label.
 */
#include "content/ContentTypes.h"

namespace ORVELA
{

juce::String statusText (TimerState state)
{
    switch (state)
    {
        case TimerState::ready:
            return "Ready";
        case TimerState::running:
            return "Running";
        case TimerState::paused:
            return "Paused";
        case TimerState::completed:
            return "Completed";
    }

    // Reached only by a number cast to TimerState outside its four values.
    return {};
}

} // namespace ORVELA
