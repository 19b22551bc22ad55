/*
 * Reads and writes the timer's preferences as a small JSON object. Reading starts from the
 * defaults and replaces only the values whose keys are present; writing builds the object afresh.
 * Both directions go through the same clamps, so neither the file nor a caller can push a value
 * past its range. The record carries its own file and the fileUnreadable mark, which is how a
 * failed read later stops the write.
 */
#include "persistence/TimerPreferences.h"

#include "persistence/Folders.h"
#include "persistence/JsonFile.h"

#include <cmath>

namespace ORVELA
{
namespace
{
    // Shared by the reader and the writer, so the two cannot drift apart in spelling.
    const juce::Identifier versionKey{"version"};
    const juce::Identifier configuredSecondsKey{"configuredSeconds"};
    const juce::Identifier notificationSoundKey{"notificationSound"};
    const juce::Identifier volumeKey{"volume"};
    const juce::Identifier mutedKey{"muted"};

    double clampVolume (double volume)
    {
        // A NaN cannot come from JSON text, but would slip through any clamp.
        return std::isnan (volume) ? 0.0 : juce::jlimit (0.0, 100.0, volume);
    }

    // For example, -5 becomes 0 and 400000 becomes 359999.
    int clampSeconds (int seconds) { return juce::jlimit (0, TimerPreferences::maximumSeconds, seconds); }
    int clampSound (int index) { return juce::jlimit (0, TimerPreferences::maximumSoundIndex, index); }

    // Clamps again because the record's fields are public and may have been changed since they
    // were read.
    juce::var toVar (const TimerPreferences& preferences)
    {
        auto* object = new juce::DynamicObject();
        juce::var root (object);
        object->setProperty (versionKey, 1);
        object->setProperty (configuredSecondsKey, clampSeconds (preferences.configuredSeconds));
        object->setProperty (notificationSoundKey, clampSound (preferences.notificationSound));
        object->setProperty (volumeKey, clampVolume (preferences.volume));
        object->setProperty (mutedKey, preferences.muted);
        return root;
    }
} // namespace

// The file and the unreadable mark count as well, so equal values from different files compare
// unequal. Volumes are compared exactly, and a NaN volume makes a record unequal even to itself.
bool TimerPreferences::operator== (const TimerPreferences& other) const
{
    return file == other.file && configuredSeconds == other.configuredSeconds &&
           notificationSound == other.notificationSound && volume == other.volume && muted == other.muted &&
           fileUnreadable == other.fileUnreadable;
}

TimerPreferences readTimerPreferences (const juce::File& file)
{
    TimerPreferences preferences;
    preferences.file = file;

    // Without a path there is nothing to read: the defaults come back and are not marked
    // unreadable.
    if (file.getFullPathName().isEmpty())
        return preferences;

    const auto contents = readJsonFileContents (file);
    const auto* object = contents.value.getDynamicObject();
    // Set before the null check below, since a file that could not be read may leave no object and
    // would otherwise return without its mark.
    preferences.fileUnreadable = contents.unreadable;

    if (object == nullptr)
        return preferences;

    // A key that is present counts even when its value is null (which converts to 0 or false).
    if (object->hasProperty (configuredSecondsKey))
        preferences.configuredSeconds = clampSeconds (toIntSaturating (object->getProperty (configuredSecondsKey)));

    if (object->hasProperty (notificationSoundKey))
        preferences.notificationSound = clampSound (toIntSaturating (object->getProperty (notificationSoundKey)));

    if (object->hasProperty (volumeKey))
        preferences.volume = clampVolume (toDoubleSafely (object->getProperty (volumeKey)));

    if (object->hasProperty (mutedKey))
        preferences.muted = toBoolSafely (object->getProperty (mutedKey));

    return preferences;
}

bool writeTimerPreferences (const TimerPreferences& preferences)
{
    const auto& file = preferences.file;

    // The order matters: the folder is created only after the first two checks pass, so a refused
    // record leaves nothing on disk.
    if (preferences.fileUnreadable || file.getFullPathName().isEmpty() ||
        ! makeFolderWithParents (file.getParentDirectory()))
        return false;

    // A name of its own per save: two processes saving at once never share a temporary file.
    const auto temporary = file.getSiblingFile (file.getFileName() + ".tmp-" + juce::Uuid().toString());

    if (writeJsonFileAtomically (file, temporary, toVar (preferences)))
        return true;

    temporary.deleteFile();
    return false;
}

} // namespace ORVELA
