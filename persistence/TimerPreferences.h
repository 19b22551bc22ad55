#pragma once

#include <juce_core/juce_core.h>

namespace ORVELA
{

/** What the timer remembers across runs: the countdown length, the end-of-timer sound, the
    volume and the mute switch. Stored in the timer's own preferences file, without a lock:
    only this application's message thread reads or writes it. */
struct TimerPreferences
{
    /** Longest countdown, 99:59:59. */
    static constexpr int maximumSeconds = 359999;
    /** Highest sound index ("Soft"). */
    static constexpr int maximumSoundIndex = 4;

    juce::File file;
    int configuredSeconds = 300;
    int notificationSound = 0;
    double volume = 75.0;
    bool muted = false;

    /** The file was there but could not be read (another program held it, or its permissions
        forbid reading): these are defaults, not the user's choices, and are never written over
        it until the file has been read. */
    bool fileUnreadable = false;

    bool operator== (const TimerPreferences& other) const;
    bool operator!= (const TimerPreferences& other) const { return ! (*this == other); }
};

/** The preferences stored in file, each value clamped into its range. A missing, unreadable or
    malformed file gives the defaults (marked fileUnreadable for a present, unreadable file); a
    missing key keeps its default, and a present key of any JSON type (null included) is converted
    as juce::var converts it. Never writes anything. */
TimerPreferences readTimerPreferences (const juce::File& file);

/** Writes the record (values clamped) into its file as one line of JSON: first a temporary
    sibling with a unique name, then one rename over the file, so the old file stays whole
    until the new one replaces it. Creates the parent folder. Returns false when nothing was
    replaced (and writes nothing for a record marked fileUnreadable); failures are otherwise
    silent and leave no temporary file behind. */
bool writeTimerPreferences (const TimerPreferences& preferences);

} // namespace ORVELA
