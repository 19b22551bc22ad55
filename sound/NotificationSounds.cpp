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

    /** Samples between two exact evaluations of an oscillator or a decay. */
    constexpr int anchorInterval = 1024;

    /** sin(2 pi f (t - onset)) at successive samples. A library sine per sample would make the
        longer sounds cost more than 3 ms, so a unit phasor is turned by one sample's angle per
        step and set back onto the exact std::sin and std::cos every 1024 samples: the values
        stay within about 1e-13 of the direct evaluation, far below float precision. */
    class SineOscillator
    {
    public:
        explicit SineOscillator (double frequencyHz, double onsetSeconds = 0.0)
            : frequency (frequencyHz)
            , onset (onsetSeconds)
            , stepSin (std::sin (twoPi * frequencyHz / sampleRate))
            , stepCos (std::cos (twoPi * frequencyHz / sampleRate))
        {
        }

        /** The value at sample n; cheapest when n rises by one from call to call. */
        double at (int n)
        {
            if (n != nextSample || n >= nextAnchor)
                anchor (n);

            const auto value = s;
            const auto turnedSin = s * stepCos + c * stepSin;
            c = c * stepCos - s * stepSin;
            s = turnedSin;
            nextSample = n + 1;
            return value;
        }

    private:
        void anchor (int n)
        {
            const auto angle = twoPi * frequency * (n / sampleRate - onset);
            s = std::sin (angle);
            c = std::cos (angle);
            nextAnchor = n + anchorInterval;
        }

        double frequency, onset, stepSin, stepCos;
        double s = 0.0, c = 1.0;
        int nextSample = -1, nextAnchor = 0;
    };

    /** e^(-rate (t - onset)) at successive samples, by one multiplication per step, anchored on
        std::exp every 1024 samples like SineOscillator. */
    class ExponentialDecay
    {
    public:
        ExponentialDecay (double ratePerSecond, double onsetSeconds)
            : rate (ratePerSecond)
            , onset (onsetSeconds)
            , stepFactor (std::exp (-ratePerSecond / sampleRate))
        {
        }

        double at (int n)
        {
            if (n != nextSample || n >= nextAnchor)
            {
                value = std::exp (-rate * (n / sampleRate - onset));
                nextAnchor = n + anchorInterval;
            }

            const auto result = value;
            value *= stepFactor;
            nextSample = n + 1;
            return result;
        }

    private:
        double rate, onset, stepFactor;
        double value = 1.0;
        int nextSample = -1, nextAnchor = 0;
    };

    /** Linear attack over the first fraction a of the sound, then a fall to exactly 0 at its end. */
    double envelope (double p, double a)
    {
        if (p < a)
            return p / a;

        return std::pow (std::max (0.0, 1.0 - (p - a) / (1.0 - a)), 1.8);
    }

    /** One decaying note of the chime, silent before its onset. */
    class ChimeNote
    {
    public:
        ChimeNote (double frequency, double onsetSeconds)
            : onset (onsetSeconds)
            , sine (frequency, onsetSeconds)
            , decay (3.3, onsetSeconds)
        {
        }

        float at (int n, double t)
        {
            if (t < onset)
                return 0.0f;

            return 0.5f * (float) sine.at (n) * (float) decay.at (n);
        }

    private:
        double onset;
        SineOscillator sine;
        ExponentialDecay decay;
    };

    /** Where a sample lies: its index n, its time t in seconds and its position p from 0 to 1. */
    struct SamplePosition
    {
        int n;
        double t;
        double p;
    };

    // The recipes. Sines, exponentials and envelopes are evaluated in double precision, the
    // weighted sums and the products with the envelope are formed in float.

    template <typename Recipe> void render (juce::AudioBuffer<float>& buffer, float gain, Recipe recipe)
    {
        const auto n = buffer.getNumSamples();
        const auto lastIndex = (double) std::max (n - 1, 1);
        auto* samples = buffer.getWritePointer (0);

        for (int i = 0; i < n; ++i)
            samples[i] = juce::jlimit (-1.0f, 1.0f, recipe (SamplePosition{i, i / sampleRate, i / lastIndex}) * gain);
    }

    void bell (juce::AudioBuffer<float>& buffer, float gain)
    {
        SineOscillator first (880.0), second (1760.0), third (2640.0);

        render (buffer, gain,
                [&] (SamplePosition at)
                {
                    const auto partials = 0.62f * (float) first.at (at.n) + 0.25f * (float) second.at (at.n) +
                                          0.13f * (float) third.at (at.n);
                    return partials * (float) envelope (at.p, 0.008);
                });
    }

    void chime (juce::AudioBuffer<float>& buffer, float gain)
    {
        ChimeNote c5 (523.25, 0.0), e5 (659.25, 0.16), g5 (783.99, 0.32);

        render (buffer, gain,
                [&] (SamplePosition at)
                {
                    const auto notes = c5.at (at.n, at.t) + e5.at (at.n, at.t) + g5.at (at.n, at.t);
                    return (float) std::min (at.t / 0.012, 1.0) * notes;
                });
    }

    /** Half-sine shaped pulses of a square wave: 0.14 s on every 0.26 s, silent from 0.7 s. The
        square's sign comes from std::sin itself: near its zero crossings only the exact library
        value decides it. */
    void digital (juce::AudioBuffer<float>& buffer, float gain)
    {
        render (buffer, gain,
                [] (SamplePosition at)
                {
                    const auto m = std::fmod (at.t, 0.26);

                    if (at.t >= 0.7 || m >= 0.14)
                        return 0.0f;

                    const auto square = std::sin (twoPi * 1046.5 * at.t) >= 0.0 ? 0.75f : -0.75f;
                    return (float) std::sin (pi * m / 0.14) * square;
                });
    }

    void beep (juce::AudioBuffer<float>& buffer, float gain)
    {
        SineOscillator tone (740.0);
        render (buffer, gain,
                [&] (SamplePosition at) { return (float) tone.at (at.n) * (float) envelope (at.p, 0.02); });
    }

    void soft (juce::AudioBuffer<float>& buffer, float gain)
    {
        SineOscillator low (392.0), high (493.88);

        render (buffer, gain,
                [&] (SamplePosition at)
                {
                    const auto partials = 0.72f * (float) low.at (at.n) + 0.28f * (float) high.at (at.n);
                    return partials * (float) envelope (at.p, 0.09);
                });
    }

    double clampVolume (double volume) { return std::isnan (volume) ? 0.0 : juce::jlimit (0.0, 100.0, volume); }

    using Renderer = void (*) (juce::AudioBuffer<float>&, float gain);
    constexpr std::array<Renderer, count> renderers{bell, chime, digital, beep, soft};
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
    juce::AudioBuffer<float> buffer (1, sampleCount (index));
    buffer.clear();

    const auto gain = (float) (fullVolumeGain * clampVolume (volume) / 100.0);
    renderers[(size_t) index](buffer, gain);
    return buffer;
}

} // namespace ORVELA::NotificationSounds
