#pragma once

#include <juce_events/juce_events.h>

namespace ORVELA
{

/** Lets a polling timer share the message thread's wake-ups with the program's other timers of
    the same period: the engine's and the content's 250 ms timers then wake the program once, not
    twice. Our JUCE does this on Linux; elsewhere the timers keep their own beats. */
inline void shareWakeUps (juce::Timer& timer)
{
#if JUCE_LINUX
    timer.setSharesWakeUps (true);
#else
    juce::ignoreUnused (timer);
#endif
}

} // namespace ORVELA
