#pragma once

#include <juce_audio_devices/juce_audio_devices.h>
#include <juce_audio_utils/juce_audio_utils.h>

#include <functional>
#include <memory>

namespace ORVELA
{

/** Plays the end-of-timer sounds on the default audio output. The device is opened by the
    first audible play and kept until destruction; when it cannot be opened, play returns
    silently and the next play tries again. Message thread only; the device's own thread
    reads the finished buffers, guarded by juce::SoundPlayer's lock. */
class NotificationSoundPlayer
{
public:
    /** Opens a device on the manager; returns an error text, empty on success. */
    using DeviceOpener = std::function<juce::String (juce::AudioDeviceManager&)>;

    /** Opens nothing yet; the first audible play opens the default output (two channels). */
    NotificationSoundPlayer();

    /** As above with another way to open the device (tests open none). */
    explicit NotificationSoundPlayer (DeviceOpener opener);

    /** Stops playback and releases the device. */
    virtual ~NotificationSoundPlayer();

    /** Synthesises the sound and starts it, returning at once. Does nothing when muted or when
        volume <= 0. soundIndex is clamped into 0 ... 4, volume (percent) to at most 100.
        Several plays overlap. */
    virtual void play (int soundIndex, double volume, bool muted);

    /** Whether an audio device has been opened (and kept). */
    bool isDeviceOpen() const noexcept { return deviceManager != nullptr && player != nullptr; }

private:
    bool openDeviceIfNeeded();

    DeviceOpener openDevice;
    std::unique_ptr<juce::AudioDeviceManager> deviceManager;
    std::unique_ptr<juce::SoundPlayer> player;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NotificationSoundPlayer)
};

} // namespace ORVELA
