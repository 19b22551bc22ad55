#pragma once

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

} // namespace ORVELA::test
