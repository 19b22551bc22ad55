#pragma once

#include <juce_core/juce_core.h>

namespace ORVELA
{

/** Makes folder and any missing parents, like juce::File::createDirectory, but a folder that
    another process (or thread) makes at the same moment counts as made: windows started together
    on a fresh account all create the same state folders at once. True when folder exists as a
    folder afterwards. */
bool makeFolderWithParents (const juce::File& folder);

} // namespace ORVELA
