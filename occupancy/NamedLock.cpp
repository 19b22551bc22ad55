#include "occupancy/NamedLock.h"

#include "foundation/StatePaths.h"

namespace ORVELA
{
namespace
{
    juce::String lockFileNameFor (const juce::String& name)
    {
        const auto safeName =
            name.retainCharacters ("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789-_.")
                .trimCharactersAtStart (".");
        return (safeName.isEmpty() ? juce::String ("unnamed") : safeName) + ".lock";
    }
} // namespace

NamedLock::NamedLock (const juce::String& lockName, const juce::File& folder)
    : name (lockName)
    , lockFile (folder.getChildFile (lockFileNameFor (lockName)))
{
}

NamedLock::NamedLock (const juce::String& lockName)
    : NamedLock (lockName, defaultFolder())
{
}

NamedLock::~NamedLock() { closeLockFile(); }

juce::File NamedLock::defaultFolder() { return StatePaths::forCurrentUser().root.getChildFile ("Locks"); }

bool NamedLock::enter()
{
    if (depth == 0 && ! openAndLock())
        return false;

    ++depth;
    return true;
}

void NamedLock::exit()
{
    jassert (depth > 0); // more exits than enters

    if (depth == 0 || --depth > 0)
        return;

    // The lock file stays open for the next hold. Should unlocking fail, closing the file
    // releases the lock for certain.
    if (! unlock())
        closeLockFile();
}

} // namespace ORVELA
