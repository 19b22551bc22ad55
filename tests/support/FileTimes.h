#pragma once

#include <juce_core/juce_core.h>

namespace ORVELA::test
{

/** Sets a file's modification time to nanoseconds since 1970, to the finest step the platform
    keeps (juce::File::setLastModificationTime drops the fraction of a second on Linux). */
bool setModificationTime (const juce::File& file, juce::int64 nanosecondsSince1970);

} // namespace ORVELA::test
