/*
 * Checks the synthesised notification sounds and the player that opens an audio device for them.
 * The sound tests compare the buffers with a table of lengths and peaks and with a second
 * calculation in doubles, then cover the silent gaps and the clamping of index and volume. The
 * player tests hand in an opener that counts its calls and returns an error text, where an empty
 * text means the device opened, so no hardware is needed.
 */
#include "sound/NotificationSounds.h"
#include "sound/NotificationSoundPlayer.h"

#include <gtest/gtest.h>

#include <cmath>

namespace ORVELA
{
namespace
{
    constexpr double rate = 44100.0;
    const double twoPi = juce::MathConstants<double>::twoPi;

    double sine (double frequency, double t) { return std::sin (twoPi * frequency * t); }

    // Rises in a straight line from 0 to 1 until p reaches a, then falls to 0 at p = 1. With a =
    // 0.02, p = 0.01 gives 0.5 and p = 0.51 gives 0.5 to the power 1.8, about 0.287. The max keeps
    // rounding near the end from handing pow a negative base, which would give NaN.
    double envelope (double p, double a)
    {
        return p < a ? p / a : std::pow (std::max (0.0, 1.0 - (p - a) / (1.0 - a)), 1.8);
    }

    /** Each recipe written out once more in plain double arithmetic, for spot checks. */
    double reference (int sound, int n)
    {
        const auto count = NotificationSounds::sampleCount (sound);
        const auto t = n / rate;
        // Dividing by count - 1 puts the last sample exactly at p = 1, where the envelope is zero.
        const auto p = n / (double) (count - 1);
        // A note is silent until its onset and then decays without ever reaching zero, so notes
        // overlap and the sound built from them does not end in silence.
        const auto note = [t] (double f, double onset)
        { return t < onset ? 0.0 : 0.5 * std::sin (twoPi * f * (t - onset)) * std::exp (-3.3 * (t - onset)); };

        switch (sound)
        {
            case 0:
                return (0.62 * sine (880, t) + 0.25 * sine (1760, t) + 0.13 * sine (2640, t)) * envelope (p, 0.008);
            case 1:
                return std::min (t / 0.012, 1.0) * (note (523.25, 0) + note (659.25, 0.16) + note (783.99, 0.32));
            case 2:
            {
                // Pulses start every 0.26 s and last 0.14 s, each a square wave of height 0.75
                // under half a sine. At t = 0.33, m is 0.07, the middle of the second pulse, where
                // the half sine is 1.
                const auto m = std::fmod (t, 0.26);
                return t < 0.7 && m < 0.14 ? std::sin (juce::MathConstants<double>::pi * m / 0.14) *
                                                 (sine (1046.5, t) >= 0 ? 0.75 : -0.75)
                                           : 0.0;
            }
            case 3:
                return sine (740, t) * envelope (p, 0.02);
            default:
                return (0.72 * sine (392, t) + 0.28 * sine (493.88, t)) * envelope (p, 0.09);
        }
    }

    float peak (const juce::AudioBuffer<float>& buffer) { return buffer.getMagnitude (0, 0, buffer.getNumSamples()); }

    // Compares sizes first, so that equal never reads past the shorter buffer; only channel 0 is
    // compared, which is enough for mono sounds.
    bool sameSamples (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b)
    {
        if (a.getNumSamples() != b.getNumSamples() || a.getNumChannels() != b.getNumChannels())
            return false;

        return std::equal (a.getReadPointer (0), a.getReadPointer (0) + a.getNumSamples(), b.getReadPointer (0));
    }

    struct SoundCase
    {
        int index;
        const char* name;
        int samples;
        bool endsSilent;
        // Peak limits at full volume, where samples are scaled by 0.48. Chime may reach 0.72
        // because three notes of height 0.5 can add up to 1.5.
        float peakAtMost;
        float peakAtLeast;
    };

    const SoundCase soundCases[] = {
        {0, "Bell", 46305, true, 0.48f, 0.3f},     {1, "Chime", 52920, false, 0.72f, 0.25f},
        {2, "Digital", 34398, true, 0.36f, 0.35f}, {3, "Beep", 27342, true, 0.48f, 0.45f},
        {4, "Soft", 59535, true, 0.48f, 0.3f},
    };
} // namespace

TEST (NotificationSounds, EachSoundHasItsLengthEndsAndLoudness)
{
    for (const auto& c : soundCases)
    {
        SCOPED_TRACE (c.name);
        const auto buffer = NotificationSounds::synthesise (c.index, 100.0);

        EXPECT_EQ (NotificationSounds::name (c.index), c.name);
        EXPECT_EQ (NotificationSounds::sampleCount (c.index), c.samples);
        ASSERT_EQ (buffer.getNumChannels(), 1);
        ASSERT_EQ (buffer.getNumSamples(), c.samples);

        EXPECT_EQ (buffer.getSample (0, 0), 0.0f);
        const auto last = buffer.getSample (0, c.samples - 1);

        if (c.endsSilent)
            EXPECT_NEAR (last, 0.0f, 1e-7f);
        else
            EXPECT_GT (std::abs (last), 1e-4f);

        EXPECT_LE (peak (buffer), c.peakAtMost);
        EXPECT_GE (peak (buffer), c.peakAtLeast);
    }
}

TEST (NotificationSounds, SamplesFollowTheRecipes)
{
    for (const auto& c : soundCases)
    {
        SCOPED_TRACE (c.name);
        const auto buffer = NotificationSounds::synthesise (c.index, 100.0);

        // The highest sample number stays below the shortest sound's 27342 samples, and the
        // tolerance leaves room for float rounding.
        for (int n : {1, 300, 777, 5000, 12345, 20000, 27000})
            EXPECT_NEAR (buffer.getSample (0, n), 0.48 * reference (c.index, n), 2e-6) << "sample " << n;
    }
}

TEST (NotificationSounds, DigitalIsSilentBetweenPulsesAndFromPointSevenSeconds)
{
    const auto buffer = NotificationSounds::synthesise (2, 100.0);
    const auto silentBetween = [&buffer] (double from, double to)
    {
        // Rounding inwards keeps samples outside the interval out of the check: 0.1401 s is sample
        // 6178.41, so it starts at 6179. The min stops at the end of the buffer.
        const auto first = (int) std::ceil (from * rate);
        const auto end = std::min ((int) std::floor (to * rate), buffer.getNumSamples());
        return buffer.getMagnitude (0, first, end - first) == 0.0f;
    };

    // The bounds keep 0.0001 s, about four samples, away from the pulse edges.
    EXPECT_TRUE (silentBetween (0.1401, 0.2599));
    EXPECT_TRUE (silentBetween (0.4001, 0.5199));
    EXPECT_TRUE (silentBetween (0.7, 0.78));
    EXPECT_FALSE (silentBetween (0.0, 0.14));
    EXPECT_FALSE (silentBetween (0.26, 0.40));
    EXPECT_FALSE (silentBetween (0.52, 0.66));
}

TEST (NotificationSounds, IndexAndVolumeAreClamped)
{
    EXPECT_TRUE (sameSamples (NotificationSounds::synthesise (-1, 75.0), NotificationSounds::synthesise (0, 75.0)));
    EXPECT_TRUE (sameSamples (NotificationSounds::synthesise (9, 75.0), NotificationSounds::synthesise (4, 75.0)));

    for (int i = 0; i < NotificationSounds::count; ++i)
    {
        SCOPED_TRACE (i);
        EXPECT_TRUE (
            sameSamples (NotificationSounds::synthesise (i, 150.0), NotificationSounds::synthesise (i, 100.0)));
        EXPECT_EQ (peak (NotificationSounds::synthesise (i, 0.0)), 0.0f);
        EXPECT_EQ (peak (NotificationSounds::synthesise (i, -20.0)), 0.0f);
        // Volume scales the samples linearly, so 50 must give half the peak of 100.
        EXPECT_NEAR (peak (NotificationSounds::synthesise (i, 50.0)),
                     peak (NotificationSounds::synthesise (i, 100.0)) / 2, 1e-6f);
    }
}

//==============================================================================
namespace
{
    /** Counts the attempts to open a device; opens nothing real. */
    struct CountingOpener
    {
        int attempts = 0;
        juce::String error;

        NotificationSoundPlayer::DeviceOpener opener()
        {
            // The opener captures this object, so it must outlive the player; the tests declare it
            // first, which destroys it last.
            return [this] (juce::AudioDeviceManager&)
            {
                ++attempts;
                return error;
            };
        }
    };
} // namespace

TEST (NotificationSoundPlayer, MutedOrSilentPlayOpensNoDevice)
{
    CountingOpener device;
    NotificationSoundPlayer player (device.opener());

    player.play (0, 75.0, true);
    player.play (0, 0.0, false);
    player.play (3, -5.0, false);
    // NaN compares false with everything, so a plain test for volume at or below zero would let it
    // through.
    player.play (3, std::nan (""), false);

    EXPECT_EQ (device.attempts, 0);
    EXPECT_FALSE (player.isDeviceOpen());
}

TEST (NotificationSoundPlayer, DeviceOpensOnTheFirstAudiblePlayAndIsKept)
{
    CountingOpener device;
    NotificationSoundPlayer player (device.opener());
    EXPECT_FALSE (player.isDeviceOpen());

    // Out-of-range arguments still count as audible plays, and the second one must reuse the
    // device.
    player.play (-1, 75.0, false);
    player.play (9, 150.0, false);

    EXPECT_EQ (device.attempts, 1);
    EXPECT_TRUE (player.isDeviceOpen());
}

TEST (NotificationSoundPlayer, NoDeviceReturnsSilentlyAndTheNextPlayTriesAgain)
{
    CountingOpener device;
    device.error = "no output device";
    NotificationSoundPlayer player (device.opener());

    player.play (0, 75.0, false);
    EXPECT_FALSE (player.isDeviceOpen());

    // An empty error lets the opener succeed, which shows that the earlier failure was not kept as
    // final.
    device.error = {};
    player.play (0, 75.0, false);

    EXPECT_EQ (device.attempts, 2);
    EXPECT_TRUE (player.isDeviceOpen());
}

} // namespace ORVELA
