/*
 * Stands in for the sound player by appending the arguments of each play call to a list.
 */
#pragma once

#include "sound/NotificationSoundPlayer.h"

#include <vector>

namespace ORVELA::test
{

/** Records every sound the content asks for instead of playing it. */
class RecordingSoundPlayer final : public NotificationSoundPlayer
{
public:
    struct Request
    {
        int soundIndex;
        double volume;
        bool muted;
    };

    // The log belongs to the caller and is held by reference, so it must outlive this player.
    explicit RecordingSoundPlayer (std::vector<Request>& log)
        : NotificationSoundPlayer ([] (juce::AudioDeviceManager&) { return juce::String ("no device in tests"); })
        , requests (log)
    {
    }

    void play (int soundIndex, double volume, bool muted) override { requests.push_back ({soundIndex, volume, muted}); }

private:
    std::vector<Request>& requests;
};

} // namespace ORVELA::test
