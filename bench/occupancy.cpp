// Figures for the shared-occupancy hot paths: finding a free ghost place on one display, and
// the hover check a ghost runs on every 33 ms tick while the pointer rests on it.

#include "occupancy/CollisionResolver.h"
#include "occupancy/GhostRegistry.h"

#include <benchmark/benchmark.h>

namespace ORVELA
{
namespace
{
    using Rect = juce::Rectangle<int>;

    const Rect fullHd{0, 0, 1920, 1080};
    const Rect ultraHd{0, 0, 3840, 2160};
    const Rect ghostRequest{835, 410, 250, 260};

    Rect areaFor (int64_t index) { return index == 0 ? fullHd : ultraHd; }

    /** Ghost-sized rectangles spread over the area (the first on the request itself, so the
        search has to run): a typical desktop of other family windows. */
    std::vector<Rect> scatteredWindows (int count, Rect area)
    {
        std::vector<Rect> occupied{ghostRequest};
        juce::Random random (42);

        while ((int) occupied.size() < count)
            occupied.push_back ({area.getX() + random.nextInt (area.getWidth() - 250),
                                 area.getY() + random.nextInt (area.getHeight() - 260), 250, 260});

        return occupied;
    }

    /** Rectangles tiling the whole area: no place is free and the least-overlap pass runs too. */
    std::vector<Rect> tiledWindows (int count, Rect area)
    {
        const auto side = (int) std::lround (std::sqrt ((double) count));
        std::vector<Rect> occupied;

        for (int row = 0; row < side; ++row)
            for (int column = 0; column < side; ++column)
                occupied.push_back ({area.getX() + column * area.getWidth() / side,
                                     area.getY() + row * area.getHeight() / side, area.getWidth() / side + 1,
                                     area.getHeight() / side + 1});

        return occupied;
    }

    void resolve (benchmark::State& state, const std::vector<Rect>& occupied, Rect area)
    {
        ResolvedPlacement result;

        for (auto _ : state)
        {
            result = CollisionResolver::nearestAvailable (ghostRequest, occupied, area, GhostRegistry::clearance);
            benchmark::DoNotOptimize (result);
        }

        state.SetLabel ((juce::String (area.getWidth()) + "x" + juce::String (area.getHeight()) +
                         (result.crowded ? " crowded" : " free place found"))
                            .toStdString());
    }

    void BM_NearestAvailableScattered (benchmark::State& state)
    {
        const auto area = areaFor (state.range (1));
        resolve (state, scatteredWindows ((int) state.range (0), area), area);
    }

    void BM_NearestAvailableCrowded (benchmark::State& state)
    {
        const auto area = areaFor (state.range (1));
        resolve (state, tiledWindows ((int) state.range (0), area), area);
    }

    /** Time stands still, so the benchmark's entries never go stale however long it runs. */
    class FrozenClock final : public Clock
    {
    public:
        double millisecondCounter() const override { return 1000.0; }
        juce::int64 wallClockMillis() const override { return 1765800000000; }
    };

    void BM_MayBeginHoverAt (benchmark::State& state)
    {
        const auto folder = juce::File::createTempFile ("orvela-bench-occupancy");
        folder.createDirectory();

        FrozenClock clock;
        RegistryEnvironment environment;
        environment.clock = &clock;
        environment.lockFolder = folder.getChildFile ("Locks");

        const auto ghostFile = folder.getChildFile ("GhostLayout/occupancy.json");
        const auto visibleFile = folder.getChildFile ("GhostLayout/visible-occupancy-v2.json");

        {
            GhostRegistry registry ("local.orvela.bench-me", ghostFile, visibleFile, environment);
            const auto now = clock.wallClockSeconds();
            std::vector<OccupancyEntry> ghosts, claims;

            // 16 in each file: pinned windows (which never block) and ghosts, this one's on top.
            for (int i = 0; i < 16; ++i)
            {
                const auto owner = i == 15 ? registry.getOwnerId() : "local.orvela.other-" + juce::String (i);
                const Rect bounds{40 * i, 30 * i, 250, 260};
                claims.push_back (
                    {"local.orvela.pinned-" + juce::String (i), bounds, now, now, OccupancyKind::pinned, 1});
                ghosts.push_back ({owner, bounds, now, now + i * 0.001, OccupancyKind::ghost, 1});
            }

            registry.writeEntries (ghostFile, ghosts);
            registry.writeEntries (visibleFile, claims);

            auto answer = false;

            for (auto _ : state)
            {
                answer = registry.mayBeginHoverAt ({620, 470});
                benchmark::DoNotOptimize (answer);
            }

            state.SetLabel (answer ? "16 + 16 entries, may hover" : "16 + 16 entries, may not hover");
        } // the registry releases its entries here

        folder.deleteRecursively();
    }
} // namespace
} // namespace ORVELA

BENCHMARK (ORVELA::BM_NearestAvailableScattered)
    ->ArgsProduct ({{1, 16, 64}, {0, 1}})
    ->ArgNames ({"occupied", "4k"})
    ->Unit (benchmark::kMillisecond);
BENCHMARK (ORVELA::BM_NearestAvailableCrowded)
    ->ArgsProduct ({{1, 16, 64}, {0, 1}})
    ->ArgNames ({"occupied", "4k"})
    ->Unit (benchmark::kMillisecond);
BENCHMARK (ORVELA::BM_MayBeginHoverAt)->Unit (benchmark::kMillisecond);

BENCHMARK_MAIN();
