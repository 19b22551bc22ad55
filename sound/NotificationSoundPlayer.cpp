#include "sound/NotificationSoundPlayer.h"

#include "sound/NotificationSounds.h"

#include <cmath>

#if JUCE_LINUX && JUCE_ALSA
#include <alsa/asoundlib.h>
#endif

namespace ORVELA
{
namespace
{
    juce::String openDefaultOutput (juce::AudioDeviceManager& manager)
    {
        return manager.initialiseWithDefaultDevices (0, 2);
    }

#if JUCE_LINUX && JUCE_ALSA
    void ignoreAlsaError (const char*, int, const char*, int, const char*, ...) {}
#endif

    /** Keeps ALSA from printing its errors (no sequencer, no sound card) on standard error.
        A new juce::AudioDeviceManager opens ALSA's MIDI sequencer before JUCE's ALSA device type
        installs its own silent handler, and that type puts ALSA's printing handler back when it
        is destroyed, so this is needed before every attempt to open the device. */
    void silenceAudioLibraryErrors()
    {
#if JUCE_LINUX && JUCE_ALSA
        snd_lib_error_set_handler (&ignoreAlsaError);
#endif
    }
} // namespace

NotificationSoundPlayer::NotificationSoundPlayer()
    : NotificationSoundPlayer (openDefaultOutput)
{
}

NotificationSoundPlayer::NotificationSoundPlayer (DeviceOpener opener)
    : openDevice (std::move (opener))
{
}

NotificationSoundPlayer::~NotificationSoundPlayer()
{
    // Removing the callback stops the audio thread from reading the player before it goes.
    if (isDeviceOpen())
        deviceManager->removeAudioCallback (player.get());

    player.reset();
    deviceManager.reset();
}

void NotificationSoundPlayer::play (int soundIndex, double volume, bool muted)
{
    if (muted || std::isnan (volume) || volume <= 0.0)
        return;

    if (! openDeviceIfNeeded())
        return;

    // The player takes ownership of the buffer and deletes it when it has finished playing.
    auto buffer = std::make_unique<juce::AudioBuffer<float>> (NotificationSounds::synthesise (soundIndex, volume));
    player->play (buffer.release(), true, true);
}

bool NotificationSoundPlayer::openDeviceIfNeeded()
{
    if (isDeviceOpen())
        return true;

    silenceAudioLibraryErrors();
    auto newManager = std::make_unique<juce::AudioDeviceManager>();
    auto newPlayer = std::make_unique<juce::SoundPlayer>();

    if (openDevice == nullptr || openDevice (*newManager).isNotEmpty())
        return false;

    newManager->addAudioCallback (newPlayer.get());
    player = std::move (newPlayer);
    deviceManager = std::move (newManager);
    return true;
}

} // namespace ORVELA
