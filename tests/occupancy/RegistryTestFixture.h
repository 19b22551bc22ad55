#pragma once

#include "foundation/StatePaths.h"
#include "occupancy/GhostRegistry.h"
#include "support/ManualClock.h"
#include "support/TemporaryHome.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <utility>

namespace ORVELA::test
{

/** Two registries of different owners and process ids sharing the files of a temporary home,
    with a clock the test steps and processes the test declares dead. */
class RegistryTest : public ::testing::Test
{
protected:
    TemporaryHome home;
    ManualClock clock;
    StatePaths paths{home.stateFolder()};
    juce::File ghostFile = paths.ghostOccupancyFile();
    juce::File visibleFile = paths.visibleOccupancyFile();
    std::set<juce::int64> deadProcesses;
    std::vector<std::pair<juce::int64, double>> askedAbout; // pid and claim time of each question
    std::unique_ptr<GhostRegistry> a = makeRegistry ("app-a", 101);
    std::unique_ptr<GhostRegistry> b = makeRegistry ("app-b", 202);

    const juce::Rectangle<int> screen{0, 0, 1920, 1080};

    std::unique_ptr<GhostRegistry> makeRegistry (const juce::String& owner, juce::int64 pid)
    {
        RegistryEnvironment environment;
        environment.clock = &clock;
        environment.processId = pid;
        environment.claimWriterRuns = [this] (juce::int64 p, double claimWrittenAt)
        {
            askedAbout.emplace_back (p, claimWrittenAt);
            return deadProcesses.count (p) == 0;
        };
        return std::make_unique<GhostRegistry> (owner, ghostFile, visibleFile, environment);
    }

    double now() const { return clock.wallClockSeconds(); }
    void advanceSeconds (double seconds) { clock.advance (seconds * 1000.0); }

    std::vector<OccupancyEntry> ghostEntries() const { return a->readEntries (ghostFile); }
    std::vector<OccupancyEntry> visibleEntries() const { return a->readEntries (visibleFile); }

    static OccupancyEntry entry (const juce::String& owner, juce::Rectangle<int> bounds, double updatedAt,
                                 OccupancyKind kind = OccupancyKind::ghost, juce::int64 pid = 999)
    {
        return {owner, bounds, updatedAt, updatedAt, kind, pid};
    }

    static std::vector<juce::String> ownersOf (const std::vector<OccupancyEntry>& entries)
    {
        std::vector<juce::String> owners;

        for (const auto& e : entries)
            owners.push_back (e.owner);

        return owners;
    }

    /** The first entry of owner; an empty entry (no owner) when there is none. */
    static OccupancyEntry find (const std::vector<OccupancyEntry>& entries, const juce::String& owner)
    {
        for (const auto& e : entries)
            if (e.owner == owner)
                return e;

        return {};
    }
};

} // namespace ORVELA::test

namespace juce
{
inline void PrintTo (const String& s, std::ostream* os) { *os << '"' << s << '"'; }
} // namespace juce
