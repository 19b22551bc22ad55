#include "sound/NotificationSounds.h"

#include <array>
#include <cmath>

namespace ORVELA::NotificationSounds
{
namespace
{
    constexpr double twoPi = juce::MathConstants<double>::twoPi;
    constexpr double pi = juce::MathConstants<double>::pi;

    struct SoundInfo
    {
        const char* name;
        double durationSeconds;
    };

    constexpr std::array<SoundInfo, count> sounds{
        {{"Bell", 1.05}, {"Chime", 1.2}, {"Digital", 0.78}, {"Beep", 0.62}, {"Soft", 1.35}}};

    double sine (double frequency, double t) { return std::sin (twoPi * frequency * t); }

    /** Linear attack over the first fraction a of the sound, then a fall to exactly 0 at its end. */
    double envelope (double p, double a)
    {
        if (p < a)
            return p / a;

        return std::pow (std::max (0.0, 1.0 - (p - a) / (1.0 - a)), 1.8);
    }

    /** One decaying note of the chime, silent before its onset. */
    float chimeNote (double frequency, double onset, double t)
    {
        if (t < onset)
            return 0.0f;

        const auto since = t - onset;
        return 0.5f * (float) std::sin (twoPi * frequency * since) * (float) std::exp (-3.3 * since);
    }

    // Each recipe: t in seconds, p the position in the sound from 0 to 1. Sines, exponentials
    // and envelopes are evaluated in double precision, the sums and products in float.

    float bell (double t, double p)
    {
        const auto partials =
            0.62f * (float) sine (880.0, t) + 0.25f * (float) sine (1760.0, t) + 0.13f * (float) sine (2640.0, t);
        return partials * (float) envelope (p, 0.008);
    }

    float chime (double t, double)
    {
        const auto notes = chimeNote (523.25, 0.0, t) + chimeNote (659.25, 0.16, t) + chimeNote (783.99, 0.32, t);
        return (float) std::min (t / 0.012, 1.0) * notes;
    }

    /** Half-sine shaped pulses of a square wave: 0.14 s on every 0.26 s, silent from 0.7 s. */
    float digital (double t, double)
    {
        const auto m = std::fmod (t, 0.26);

        if (t >= 0.7 || m >= 0.14)
            return 0.0f;

        const auto square = sine (1046.5, t) >= 0.0 ? 0.75f : -0.75f;
        return (float) std::sin (pi * m / 0.14) * square;
    }

    float beep (double t, double p) { return (float) sine (740.0, t) * (float) envelope (p, 0.02); }

    float soft (double t, double p)
    {
        const auto partials = 0.72f * (float) sine (392.0, t) + 0.28f * (float) sine (493.88, t);
        return partials * (float) envelope (p, 0.09);
    }

    double clampVolume (double volume) { return std::isnan (volume) ? 0.0 : juce::jlimit (0.0, 100.0, volume); }

    using Recipe = float (*) (double t, double p);
    constexpr std::array<Recipe, count> recipes{bell, chime, digital, beep, soft};
} // namespace

int clampIndex (int soundIndex) { return juce::jlimit (0, count - 1, soundIndex); }

juce::String name (int soundIndex) { return sounds[(size_t) clampIndex (soundIndex)].name; }

int sampleCount (int soundIndex)
{
    return juce::roundToInt (sounds[(size_t) clampIndex (soundIndex)].durationSeconds * sampleRate);
}

juce::AudioBuffer<float> synthesise (int soundIndex, double volume)
{
    const auto index = clampIndex (soundIndex);
    const auto n = sampleCount (index);
    const auto recipe = recipes[(size_t) index];

    juce::AudioBuffer<float> buffer (1, n);
    buffer.clear();

    const auto gain = (float) (fullVolumeGain * clampVolume (volume) / 100.0);
    const auto lastIndex = (double) std::max (n - 1, 1);
    auto* samples = buffer.getWritePointer (0);

    for (int i = 0; i < n; ++i)
    {
        const auto t = i / sampleRate;
        const auto p = i / lastIndex;
        samples[i] = juce::jlimit (-1.0f, 1.0f, recipe (t, p) * gain);
    }

    return buffer;
}

} // namespace ORVELA::NotificationSounds
