// Feeds arbitrary bytes to the occupancy file reader (GhostRegistry::readEntries and
// occupancyEntriesFromVar), then runs what a window does with such a file: writing the entries
// back, cleaning them, placing a ghost among them, asking whether the hover may begin and
// releasing its own entries. A hostile file may hold any rectangles, times and process ids.

#include "FuzzSupport.h"

#include "foundation/StatePaths.h"
#include "occupancy/GhostRegistry.h"

#include <cmath>
#include <limits>

namespace
{
using namespace ORVELA;

/** Wall-clock time fixed at a moment entries in the seed files are fresh at. */
class FixedClock final : public Clock
{
public:
    double millisecondCounter() const override { return 1000000.0; }
    juce::int64 wallClockMillis() const override { return 1765800000000; }
};

const juce::String ownerId{"local.orvela.timer-fuzz"};
const juce::Rectangle<int> workArea{0, 25, 1920, 1055};

void checkEntries (const std::vector<OccupancyEntry>& entries)
{
    for (const auto& e : entries)
    {
        fuzz::require (e.owner.isNotEmpty(), "an entry without owner");
        fuzz::require (e.bounds.getWidth() >= 1 && e.bounds.getHeight() >= 1, "an entry without area");
        fuzz::require ((juce::int64) e.bounds.getX() + e.bounds.getWidth() <= std::numeric_limits<int>::max() &&
                           (juce::int64) e.bounds.getY() + e.bounds.getHeight() <= std::numeric_limits<int>::max(),
                       "an entry reaching beyond the int range");
        fuzz::require (std::isfinite (e.updatedAt) && std::isfinite (e.order), "a time that is not finite");
    }
}

bool sameExceptTimes (const std::vector<OccupancyEntry>& a, const std::vector<OccupancyEntry>& b)
{
    if (a.size() != b.size())
        return false;

    for (size_t i = 0; i < a.size(); ++i)
        if (a[i].owner != b[i].owner || a[i].bounds != b[i].bounds || a[i].kind != b[i].kind || a[i].pid != b[i].pid)
            return false;

    return true;
}

bool holdsMine (const std::vector<OccupancyEntry>& entries)
{
    return std::any_of (entries.begin(), entries.end(), [] (const auto& e) { return e.owner == ownerId; });
}

RegistryEnvironment environment (const fuzz::ScratchHome& home)
{
    static const FixedClock clock;
    RegistryEnvironment env;
    env.clock = &clock;
    env.claimWriterRuns = [] (juce::int64 pid, double) { return pid % 2 == 0; }; // no signals to real processes
    env.processId = 4242;
    env.lockFolder = home.stateFolder().getChildFile ("Locks");
    return env;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    static const fuzz::ScratchHome home;
    const auto paths = StatePaths::forCurrentUser();
    const auto ghostFile = paths.ghostOccupancyFile();
    const auto visibleFile = paths.visibleOccupancyFile();
    const auto copyFile = paths.ghostLayoutFolder().getChildFile ("copy.json");

    fuzz::ScratchHome::writeInput (ghostFile, data, size);
    fuzz::ScratchHome::writeInput (visibleFile, data, size);

    GhostRegistry registry (ownerId, ghostFile, visibleFile, environment (home));
    const auto entries = registry.readEntries (ghostFile);
    checkEntries (entries);

    // Written back, the entries read the same; after one pass through the file their times too.
    fuzz::require (registry.writeEntries (copyFile, entries), "writing the entries failed");
    const auto once = registry.readEntries (copyFile);
    fuzz::require (sameExceptTimes (once, entries), "writing changed the entries");
    fuzz::require (registry.writeEntries (copyFile, once), "writing the entries again failed");
    fuzz::require (registry.readEntries (copyFile) == once, "written entries do not read back unchanged");

    auto cleaned = entries;
    registry.dropStaleEntries (cleaned, 1765800000.0);
    fuzz::require (cleaned.size() <= entries.size(), "cleaning added entries");
    cleaned = entries;
    registry.removeDeadVisibleEntries (cleaned, 1765800000.0);
    fuzz::require (cleaned.size() <= entries.size(), "cleaning added entries");

    // A ghost placed among the file's entries stays inside the work area and is recorded.
    const auto placed = registry.placeGhost ({800, 400, 250, 260}, workArea);
    fuzz::require (placed.lockEntered, "the ghost lock could not be entered");
    fuzz::require (workArea.contains (placed.placement.bounds), "a ghost placed outside the work area");
    fuzz::require (holdsMine (registry.readEntries (ghostFile)), "the placed ghost is not in the file");

    registry.reflowGhost (placed.placement.bounds, workArea);
    registry.mayBeginHoverAt ({900, 500});
    registry.heartbeat ({100, 100, 500, 520}, OccupancyKind::visible);

    registry.releaseAll();
    fuzz::require (! holdsMine (registry.readEntries (ghostFile)), "a released entry stays in the ghost file");
    fuzz::require (! holdsMine (registry.readEntries (visibleFile)), "a released claim stays in the visible file");
    return 0;
}
