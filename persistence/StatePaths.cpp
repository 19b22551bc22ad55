/*
 * Places an application's settings file in the core folder, named from its id.
 */
#include "foundation/StatePaths.h"

#include "persistence/SettingsStore.h"

namespace ORVELA
{

juce::File StatePaths::settingsFile (const juce::String& applicationId) const
{
    return coreFolder().getChildFile (SettingsStore::fileNameFor (applicationId));
}

} // namespace ORVELA
