// Costs of the timer content's two hot paths: synthesising an end-of-timer sound (done
// synchronously before playback starts; goal: the longest under 3 ms) and one forced refresh of
// the countdown display with the repaint of its area (four ticks a second).

#include "content/ORVELAContent.h"
#include "sound/NotificationSounds.h"

#include <benchmark/benchmark.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdlib>

namespace
{
using namespace ORVELA;

/** Wall clock that moves only when told, so every refresh shows a new second. */
class SteppedClock final : public Clock
{
public:
    double millisecondCounter() const override { return (double) now; }
    juce::int64 wallClockMillis() const override { return now; }

    juce::int64 now = 1765800000000;
};

/** A player that never opens a device. */
std::unique_ptr<NotificationSoundPlayer> silentPlayer()
{
    return std::make_unique<NotificationSoundPlayer> ([] (juce::AudioDeviceManager&) { return juce::String ("none"); });
}

void synthesiseSound (benchmark::State& state)
{
    const auto index = (int) state.range (0);
    state.SetLabel (NotificationSounds::name (index).toStdString());

    for (auto _ : state)
    {
        auto buffer = NotificationSounds::synthesise (index, 75.0);
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
    }

    state.SetItemsProcessed (state.iterations() * NotificationSounds::sampleCount (index));
}
BENCHMARK (synthesiseSound)->DenseRange (0, NotificationSounds::count - 1)->Unit (benchmark::kMillisecond);

void refreshAndRepaintCountdown (benchmark::State& state)
{
    SteppedClock clock;
    ORVELAContent content (clock, silentPlayer());
    content.setSize (500, 520);
    content.startTimerFromControls();

    const auto area = content.findChildWithID ("countdownLabel")->getBounds().expanded (2);
    juce::Image image (juce::Image::ARGB, content.getWidth(), content.getHeight(), true);

    for (auto _ : state)
    {
        clock.now += 1000;
        content.updateRemainingFromClock();
        content.refreshTimerUI (true);

        // What the repaint of that area costs: the content's panel and the label over it.
        juce::Graphics g (image);
        g.reduceClipRegion (area);
        content.paintEntireComponent (g, false);
    }
}
BENCHMARK (refreshAndRepaintCountdown)->Unit (benchmark::kMicrosecond);
} // namespace

int main (int argc, char** argv)
{
    // The content loads and saves the timer preferences: keep them in a private home.
    const auto home = juce::File::createTempFile ("orvela-bench-home");
    home.createDirectory();
    ::setenv ("HOME", home.getFullPathName().toRawUTF8(), 1);

    {
        juce::ScopedJuceInitialiser_GUI juce;
        benchmark::Initialize (&argc, argv);
        benchmark::RunSpecifiedBenchmarks();
        benchmark::Shutdown();
    }

    home.deleteRecursively();
    return 0;
}
