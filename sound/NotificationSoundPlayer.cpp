#include "sound/NotificationSoundPlayer.h"

#include "sound/NotificationSounds.h"

#include <cmath>

namespace ORVELA
{
namespace
{
    juce::String openDefaultOutput (juce::AudioDeviceManager& manager)
    {
        return manager.initialiseWithDefaultDevices (0, 2);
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
