#pragma once

#include <juce_core/juce_core.h>

#include <functional>

// JUCE's own single step of the message loop (juce_Messaging_linux.cpp); modal loops are off.
namespace juce::detail
{
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce::detail

namespace ORVELA::test
{

/** Delivers the messages already posted (asynchronous updates, focus changes, modal callbacks),
    and those they post in turn, without waiting for new ones. */
inline void deliverPostedMessages()
{
    while (juce::detail::dispatchNextMessageOnSystemQueue (true))
    {
    }
}

/** Delivers posted messages until condition holds, for at most timeoutMs; true when it held.
    For what finishes over several rounds of the platform's own messages (a closing window under
    Wine), never for timing logic. */
inline bool deliverMessagesUntil (const std::function<bool()>& condition, int timeoutMs = 5000)
{
    const auto giveUpAt = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs;

    for (;;)
    {
        deliverPostedMessages();

        if (condition())
            return true;

        if (juce::Time::getMillisecondCounter() >= giveUpAt)
            return false;

        juce::Thread::sleep (5);
    }
}

} // namespace ORVELA::test
