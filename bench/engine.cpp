// What one engine tick costs: an animation frame (no files), and a ghost tick with its overlap
// check (read and write of the ghost occupancy file under its lock) among other windows' entries.

#include "engine/Engine.h"
#include "persistence/Displays.h"
#include "persistence/JsonFile.h"

#include <benchmark/benchmark.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdlib>

namespace ORVELA
{
namespace
{
    /** A window that only remembers its rectangle. */
    class QuietHost final : public WindowHost
    {
    public:
        juce::Rectangle<int> windowBounds() const override { return bounds; }
        void setWindowBounds (juce::Rectangle<int> r) override { bounds = r; }
        juce::Image captureWindowSnapshot() override { return {}; }
        void presentApplication (const Settings&) override {}
        void presentSettings (const Settings&) override {}
        void presentPalette (const Settings&) override {}
        void presentTransition (const juce::Image&, float, float, const Settings&, const juce::String&) override {}
        void presentGhost (const Settings&, const juce::String&) override {}
        void setWindowResizable (bool) override {}
        bool pointerIsInsideWindow() const override { return false; }
        juce::Point<int> pointerScreenPosition() const override { return {1, 1}; }

        juce::Rectangle<int> bounds;
    };

    /** A clock the benchmark moves by hand. */
    class SteppedClock final : public Clock
    {
    public:
        double millisecondCounter() const override { return counterMs; }
        // The wall clock stands still, so the other windows' entries never grow stale.
        juce::int64 wallClockMillis() const override { return 1765800000000; }

        double counterMs = 1000000.0;
    };

    /** A private HOME for the state files, removed afterwards. */
    class PrivateHome
    {
    public:
        PrivateHome()
        {
            folder.createDirectory();
            ::setenv ("HOME", folder.getFullPathName().toRawUTF8(), 1);
            setDisplayProvider ([] { return DisplayList{{{0, 0, 3840, 2160}, {0, 0, 3840, 2160}, 1.0}}; });
        }

        ~PrivateHome()
        {
            setDisplayProvider ({});
            folder.deleteRecursively();
        }

    private:
        juce::File folder{juce::File::getSpecialLocation (juce::File::tempDirectory)
                              .getChildFile ("orvela-bench-home-" + juce::Uuid().toString())};
    };

    struct RunningEngine
    {
        RunningEngine()
        {
            EngineEnvironment environment;
            environment.clock = &clock;
            environment.shiftIsHeld = [] { return false; };
            engine = std::make_unique<Engine> (host, ApplicationDescriptor::timer(), environment);
            engine->startUp();
        }

        void tickAfter (double ms)
        {
            clock.counterMs += ms;
            engine->timerCallback();
        }

        SteppedClock clock;
        QuietHost host;
        std::unique_ptr<Engine> engine;
    };

    /** Ghost-file entries of other family windows, standing apart from this window's ghost. */
    void writeOtherWindows (int count, double now)
    {
        std::vector<OccupancyEntry> entries;

        for (int i = 0; i < count; ++i)
            entries.push_back ({"local.orvela.bench-" + juce::String (i),
                                {2000 + (i % 8) * 200, (i / 8) * 200, 150, 150},
                                now,
                                now,
                                OccupancyKind::ghost,
                                1});

        const auto file = StatePaths::forCurrentUser().ghostOccupancyFile();
        file.getParentDirectory().createDirectory();
        writeJsonFileAtomically (file, file.getSiblingFile ("bench.tmp"), occupancyEntriesToVar (entries));
    }

    void animationFrame (benchmark::State& state)
    {
        PrivateHome home;
        RunningEngine running;
        running.engine->requestGhost();

        // Time stands still: every tick draws the same shrink frame and nothing else is due.
        for (auto _ : state)
            running.engine->timerCallback();
    }

    void ghostTickWithOverlapCheck (benchmark::State& state)
    {
        PrivateHome home;
        RunningEngine running;
        writeOtherWindows ((int) state.range (0), running.clock.wallClockSeconds());
        running.engine->requestGhost();

        while (running.engine->getState() != EngineState::Ghost)
            running.tickAfter (16);

        for (auto _ : state)
            running.tickAfter (250); // every tick runs the overlap check
    }
} // namespace
} // namespace ORVELA

BENCHMARK (ORVELA::animationFrame);
BENCHMARK (ORVELA::ghostTickWithOverlapCheck)->Arg (0)->Arg (8)->Arg (32);

int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juce;
    benchmark::Initialize (&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
