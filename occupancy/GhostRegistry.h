#pragma once

#include "foundation/Clock.h"
#include "occupancy/CollisionResolver.h"
#include "occupancy/NamedLock.h"
#include "occupancy/OccupancyEntry.h"
#include "occupancy/ProcessLiveness.h"
#include "persistence/FileChangeCheck.h"

#include <juce_graphics/juce_graphics.h>

#include <vector>

namespace ORVELA
{

/** What the registry depends on besides its files: the wall clock, the test whether a claim's
    writer still runs, this process's id and the folder of the lock files. Tests replace them;
    the defaults are the real ones. */
struct RegistryEnvironment
{
    const Clock* clock = &SystemClock::instance();
    ProcessLiveness claimWriterRuns = ORVELA::claimWriterRuns;
    juce::int64 processId = currentProcessId();
    juce::File lockFolder = NamedLock::defaultFolder();

    /** The wall clock the occupancy files' times are compared with (FileChangeCheck). */
    FileChangeCheck::WallClock fileClock;
};

/** Result of GhostRegistry::placeGhost. */
struct GhostPlacement
{
    /** False when the ghost lock could not be entered: nothing was written and placement is the
        natural rectangle, neither moved nor crowded. */
    bool lockEntered = false;
    ResolvedPlacement placement;
};

/** This window's records in the two occupancy files every window of the family shares.

    ghostFile holds one entry for every live window (ghosts, and full-size windows as visible
    or pinned); it is the map used to place ghosts. visibleFile holds the claims of full-size
    windows; it decides which ghost may come back by hovering.

    Locking: each file is read, changed and written under one hold of its own NamedLock
    (visibleLock for visibleFile, ghostLock for ghostFile), entered with an unlimited wait. The
    registry never holds both: operations that use both take visibleLock first, release it, then
    take ghostLock. Callers may hold the global ghost lock around any operation; it is the outer
    one. All operations are meant for the message thread. Failures are absorbed: a lock that
    cannot be entered or a write that fails is retried by the next call.

    Time: each hold of a lock reads the wall clock once, after entering it, so an entry written
    later always carries a later time (and order), even when its writer had to wait for the lock.

    Cost: the operations keep what they last parsed of each file and read a file again only when
    its status shows a change (FileChangeCheck). The overlap check and the hover check rewrite the
    ghost file only when something else than this window's updatedAt changes, or when that is at
    least heartbeatIntervalSeconds old, so the entry is still refreshed within every heartbeat
    period; the hover check rewrites the visible file only when cleaning removed a claim, and is
    answered without any lock while the claims that refused it last time still stand unchanged. */
class GhostRegistry final
{
public:
    static constexpr double staleAfterSeconds = 3.0;
    static constexpr double heartbeatIntervalSeconds = 0.8;
    static constexpr int clearance = 12;
    static constexpr double orderTieTolerance = 0.000001;

    /** A registry writing as ownerId into the two files, with the locks named
        StatePaths::ghostOccupancyLockName and StatePaths::visibleOccupancyLockName in
        environment.lockFolder. Touches no file until the first operation. */
    GhostRegistry (juce::String ownerId, juce::File ghostFile, juce::File visibleFile,
                   RegistryEnvironment environment = {});

    /** Releases both files: visibleFile under visibleLock, then ghostFile under ghostLock. */
    ~GhostRegistry();

    /** applicationId, "-" and a fresh random UUID in JUCE's text form. */
    static juce::String makeOwnerId (const juce::String& applicationId);

    //==============================================================================
    // Files, locks and cleaning. These take no lock: callers hold the file's lock around a read,
    // its change and its write.

    /** The file's entries in file order; missing, unreadable or malformed files read as none. */
    std::vector<OccupancyEntry> readEntries (const juce::File& file) const;

    /** Writes the whole list on one line into a fresh "<name>.tmp-<uuid>" sibling and puts that
        in place of file in one step, so readers see the old or the new file, never a partial or
        missing one. No fsync: the entries expire within seconds anyway. True when the file now
        holds the list; on failure the file is unchanged and the sibling is removed. */
    bool writeEntries (const juce::File& file, const std::vector<OccupancyEntry>& entries) const;

    /** ghostFile cleaning: drops every entry older than 3.0 s (or dated more than 3.0 s ahead,
        after the clock stepped back), whoever owns it. Keeps the order of the rest. */
    void dropStaleEntries (std::vector<OccupancyEntry>& entries, double now) const;

    /** visibleFile cleaning: removes entries older than 3.0 s (as above) whose writer is gone:
        a pid of 0 or less or beyond the process id type, or one the liveness test denies (given
        the entry's updatedAt: a process that started after it, or any process when the machine
        restarted since, is not its writer). A live writer's claim stays however old. Keeps the
        order of the rest. */
    void removeDeadVisibleEntries (std::vector<OccupancyEntry>& entries, double now) const;

    /** Under lock (unlimited wait): reads file, cleans it (dead entries for the visible file,
        stale ones otherwise), removes every entry of this owner and writes it back, even when
        nothing changed. Does nothing when the lock cannot be entered. */
    void releaseFromFile (const juce::File& file, NamedLock& lock, bool visibleFile);

    /** Both releases in the safe order, visibleFile then ghostFile (one lock at a time), then
        both last-write times back to 0: what a window does when it starts to ghost or quits. */
    void releaseAll();

    /** Both last-write times back to 0, so the next heartbeats write at once. */
    void resetLastWriteTimes() noexcept;

    //==============================================================================
    // Claims and heartbeats.

    /** Under visibleLock: removes dead claims, and with exclusive refuses (false, nothing written)
        while another owner holds an unpinned visible claim; otherwise replaces this window's
        claim by one for bounds (kind pinned or visible) and writes. True when written. */
    bool writeVisibleClaim (juce::Rectangle<int> bounds, bool pinned, bool exclusive);

    /** A full-size window's claim: writeVisibleClaim (non-exclusive) under visibleLock, then under
        ghostLock replaces this window's ghostFile entry by a new one (new order). */
    void claimVisible (juce::Rectangle<int> bounds, bool pinned);

    /** A ghost's request to grow back: an exclusive visible claim under visibleLock (false, the
        window stays a ghost, when another unpinned full-size window holds one); then under
        ghostLock a new visible entry in ghostFile. True unless another window's claim refuses it:
        when the claim cannot be recorded (the lock cannot be made, the file cannot be written),
        the window still comes back unless the visible file, read without the lock if need be,
        holds such a claim. */
    bool claimVisibleFromHover (juce::Rectangle<int> bounds);

    /** Keeps this window's entries fresh, each file at most every 0.8 s: for visible and pinned
        kinds a visible claim (visibleLock), then this window's ghostFile entries updated in place
        (order kept) or appended (ghostLock). */
    void heartbeat (juce::Rectangle<int> bounds, OccupancyKind kind);

    /** Under ghostLock: the nearest free place for the ghost at current among all other entries,
        written as this window's ghost entry (order kept). Without the lock: current, not moved. */
    ResolvedPlacement reflowGhost (juce::Rectangle<int> current, juce::Rectangle<int> area);

    /** Whether the hover delay may start with the pointer at pointer: under visibleLock the
        cleaned visible claims are written back and no other owner may hold an unpinned one; then
        under ghostLock this window's entries are refreshed and this window's ghost must be the
        topmost ghost under the pointer (highest order; equal orders within 0.000001 s: the greater
        owner text), or no ghost may lie there. A lock that cannot be entered or a write that fails
        changes nothing in the answer: the files are then read without the lock. */
    bool mayBeginHoverAt (juce::Point<int> pointer);

    /** The ghost-transition claim, one hold of ghostLock from read to write: reads ghostFile,
        drops stale entries, resolves naturalGhostBounds against every other owner's entry in
        area with the 12-pixel clearance, replaces this window's entries by a new ghost entry
        (new order) at the result and writes. */
    GhostPlacement placeGhost (juce::Rectangle<int> naturalGhostBounds, juce::Rectangle<int> area);

    //==============================================================================
    const juce::String& getOwnerId() const noexcept { return ownerId; }
    const juce::File& getGhostFile() const noexcept { return ghostFile; }
    const juce::File& getVisibleFile() const noexcept { return visibleFile; }
    NamedLock& getGhostLock() noexcept { return ghostLock; }
    NamedLock& getVisibleLock() noexcept { return visibleLock; }

    /** Wall-clock seconds of this window's last own ghostFile write; 0 before the first. */
    double getLastGhostWrite() const noexcept { return lastGhostWrite; }

    /** Wall-clock seconds of this window's last successful visible claim; 0 before the first. */
    double getLastVisibleWrite() const noexcept { return lastVisibleWrite; }

private:
    double now() const;
    bool isMine (const OccupancyEntry& entry) const;
    std::vector<juce::Rectangle<int>> boundsOfOthers (const std::vector<OccupancyEntry>& entries) const;
    bool anyBlocksHover (const std::vector<OccupancyEntry>& claims) const; // another window's unpinned claim

    enum class VisibleClaim
    {
        written,
        refused,    // another window's unpinned claim stands (exclusive claims only)
        notRecorded // the lock could not be entered or the file not written
    };

    /** writeVisibleClaim, telling a refusal apart from a claim that could not be recorded. */
    VisibleClaim tryVisibleClaim (juce::Rectangle<int> bounds, bool pinned, bool exclusive);
    OccupancyEntry newEntry (juce::Rectangle<int> bounds, OccupancyKind kind, double time) const;
    void replaceMine (std::vector<OccupancyEntry>& entries, const OccupancyEntry& entry) const;
    /** Writes this window's entry into the ghost file under its lock, dropping stale entries. */
    void replaceMineInGhostFile (juce::Rectangle<int> bounds, OccupancyKind kind);
    bool isTopmostGhostAt (const std::vector<OccupancyEntry>& entries, juce::Point<int> pointer) const;

    /** Whether a hover check would certainly be refused without entering visibleLock: the
        visible file is unchanged since it was last read, none of its claims is old enough to be
        cleaned away (so the check would write nothing) and another window's unpinned claim is
        among them. A ghost resting under the pointer then asks again at the cost of one stat. */
    bool refusalStands() const;

    /** readEntries, for ghostFile and visibleFile only when the file changed, and keeping what
        was read before while the file cannot be read; other files are always read. */
    std::vector<OccupancyEntry> readShared (const juce::File& file);

    /** Whether writing after over the file that held before would tell other windows more than
        a refresh of this window's updatedAt that is not yet due. */
    bool needsRewrite (const std::vector<OccupancyEntry>& before, const std::vector<OccupancyEntry>& after,
                       double time) const;

    juce::String ownerId;
    juce::File ghostFile;
    juce::File visibleFile;
    RegistryEnvironment environment;
    NamedLock ghostLock;
    NamedLock visibleLock;
    double lastGhostWrite = 0.0;
    double lastVisibleWrite = 0.0;
    ParsedFile<std::vector<OccupancyEntry>> parsedGhostFile;
    ParsedFile<std::vector<OccupancyEntry>> parsedVisibleFile;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (GhostRegistry)
};

} // namespace ORVELA
