/*
 * Asks JUCE for the state folder on each call, so it follows the current home.
 */
#include "support/TemporaryHome.h"

namespace ORVELA::test
{

juce::File TemporaryHome::stateFolder() const
{
    return juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory).getChildFile ("ORVELA");
}

juce::String readText (const juce::File& file)
{
    return file.existsAsFile() ? file.loadFileAsString() : juce::String();
}

} // namespace ORVELA::test
