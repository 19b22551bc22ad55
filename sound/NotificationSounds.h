#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

namespace ORVELA
{

/** The five end-of-timer sounds, computed from fixed recipes: no sound file exists. */
namespace NotificationSounds
{
    /** Samples per second of every synthesised sound, whatever rate the device runs at. */
    constexpr double sampleRate = 44100.0;

    /** Number of sounds; indices run from 0 to count - 1. */
    constexpr int count = 5;

    /** Gain at full volume (100 %). */
    constexpr double fullVolumeGain = 0.48;

    /** The sound index clamped into 0 ... count - 1. */
    int clampIndex (int soundIndex);

    /** The name the sound chooser shows for a sound ("Bell", "Chime", "Digital", "Beep", "Soft"). */
    juce::String name (int soundIndex);

    /** Length of a sound in samples (its duration times 44100, rounded). */
    int sampleCount (int soundIndex);

    /** One channel of the sound at the given volume in percent: soundIndex is clamped into the
        valid range, volumes above 100 act as 100, volumes below 0 (or NaN) as 0, and every sample lies in [-1, 1].
       Pure: needs no audio device and can run on any thread. */
    juce::AudioBuffer<float> synthesise (int soundIndex, double volume);
} // namespace NotificationSounds

} // namespace ORVELA
