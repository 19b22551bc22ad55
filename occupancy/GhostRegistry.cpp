/*
 * Records the rectangles of several windows in two shared JSON files, so that ghosts keep clear of
 * other windows and only one window at a time comes forward under the pointer. An update takes the
 * file's named lock, reads the entries, drops expired ones, changes those of this owner and writes
 * the whole list back. The ghost file forgets entries by age alone, while the visible file keeps
 * an old claim as long as its process runs. The two locks are taken one after the other and not
 * held together. The times of the last successful writes pace the heartbeat.
 */
#include "occupancy/GhostRegistry.h"

#include "foundation/StatePaths.h"
#include "persistence/Folders.h"
#include "persistence/JsonFile.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace ORVELA
{
namespace
{
    // Visible and pinned differ in one effect here: a visible claim of another window refuses a
    // hover, a pinned one does not.
    OccupancyKind visibleKind (bool pinned) { return pinned ? OccupancyKind::pinned : OccupancyKind::visible; }

    /** Older than the staleness limit, or dated beyond it in the future (the clock stepped back,
        or the file holds nonsense): such an entry would otherwise stay fresh for as long. */
    bool isOutdated (const OccupancyEntry& entry, double now)
    {
        // Written as a negated <= so that a NaN time counts as outdated; an age of exactly the
        // limit is still fresh.
        return ! (std::abs (now - entry.updatedAt) <= GhostRegistry::staleAfterSeconds);
    }

    bool contains (juce::Rectangle<int> r, juce::Point<int> p)
    {
        // Left and top edges belong to the rectangle, right and bottom do not: x 10 with width 5
        // covers 10 to 14. The sums are 64-bit because x 2147483000 plus width 1000 would overflow
        // an int.
        return r.getX() <= p.x && (juce::int64) p.x < (juce::int64) r.getX() + r.getWidth() && r.getY() <= p.y &&
               (juce::int64) p.y < (juce::int64) r.getY() + r.getHeight();
    }

    /** Whether candidate lies above current among overlapping ghosts: orders within the tie
        tolerance count as equal and the owner text greater byte by byte wins; otherwise the
        greater order. Deciding ties first keeps the answer independent of the file order. */
    bool liesAbove (const OccupancyEntry& candidate, const OccupancyEntry& current)
    {
        // Identical owner texts compare as 0, so a later entry of the same owner within the
        // tolerance does not displace the earlier one.
        if (std::abs (candidate.order - current.order) <= GhostRegistry::orderTieTolerance)
            return std::strcmp (candidate.owner.toRawUTF8(), current.owner.toRawUTF8()) > 0;

        return candidate.order > current.order;
    }
} // namespace

// The locks and parsed files are built from environment, since env has been moved from by then.
// Members are initialised in declaration order, so environment must stay declared ahead of them.
GhostRegistry::GhostRegistry (juce::String owner, juce::File ghostOccupancyFile, juce::File visibleOccupancyFile,
                              RegistryEnvironment env)
    : ownerId (std::move (owner))
    , ghostFile (std::move (ghostOccupancyFile))
    , visibleFile (std::move (visibleOccupancyFile))
    , environment (std::move (env))
    , ghostLock (StatePaths::ghostOccupancyLockName, environment.lockFolder)
    , visibleLock (StatePaths::visibleOccupancyLockName, environment.lockFolder)
    , parsedGhostFile (environment.fileClock)
    , parsedVisibleFile (environment.fileClock)
{
    if (environment.clock == nullptr)
        environment.clock = &SystemClock::instance();

    if (! environment.claimWriterRuns)
        environment.claimWriterRuns = ORVELA::claimWriterRuns;
}

// Taking the entries out here spares the other windows from avoiding this place until it expires.
GhostRegistry::~GhostRegistry() { releaseAll(); }

juce::String GhostRegistry::makeOwnerId (const juce::String& applicationId)
{
    // The random part keeps two windows of one application apart; isMine compares the whole text,
    // so sharing an id would make each treat the other's entry as its own.
    return applicationId + "-" + juce::Uuid().toString();
}

//==============================================================================
std::vector<OccupancyEntry> GhostRegistry::readEntries (const juce::File& file) const
{
    if (file.getFullPathName().isEmpty())
        return {};

    return occupancyEntriesFromVar (readJsonFile (file));
}

bool GhostRegistry::writeEntries (const juce::File& file, const std::vector<OccupancyEntry>& entries) const
{
    // False from here on means the entries were not recorded; callers then leave their last write
    // time alone, so the next heartbeat is not put off.
    if (! makeFolderWithParents (file.getParentDirectory()))
        return false;

    // The temporary file stands in the target's own folder, so that the rename stays within one
    // file system.
    const auto temporary = file.getSiblingFile (file.getFileName() + ".tmp-" + juce::Uuid().toString());

    // Entries expire within seconds and are rewritten many times a second: no need to wait for the disk.
    if (writeJsonFileAtomically (file, temporary, occupancyEntriesToVar (entries), WriteDurability::transient))
        return true;

    // Every write has its own sibling; left behind, they would pile up with each failed tick.
    temporary.deleteFile();
    return false;
}

void GhostRegistry::dropStaleEntries (std::vector<OccupancyEntry>& entries, double now) const
{
    entries.erase (
        std::remove_if (entries.begin(), entries.end(), [now] (const auto& e) { return isOutdated (e, now); }),
        entries.end());
}

void GhostRegistry::removeDeadVisibleEntries (std::vector<OccupancyEntry>& entries, double now) const
{
    const auto isDead = [this, now] (const OccupancyEntry& entry)
    {
        // Age is tested first, so the process is asked about only for outdated claims. A claim of
        // a process that has ended therefore still counts until it passes the staleness limit.
        if (! isOutdated (entry, now))
            return false;

        // Ids no process can have are never handed to the liveness test.
        return ! isPlausibleProcessId (entry.pid) || ! environment.claimWriterRuns (entry.pid, entry.updatedAt);
    };

    entries.erase (std::remove_if (entries.begin(), entries.end(), isDead), entries.end());
}

void GhostRegistry::releaseFromFile (const juce::File& file, NamedLock& lock, bool isVisibleFile)
{
    const NamedLock::ScopedHold hold (lock);

    // Reading, changing and writing back without the lock could undo another window's update. The
    // entry is left to expire instead.
    if (! hold.isLocked())
        return;

    // The clock is read after the wait for the lock, so that entries are aged against the moment
    // they are read.
    const auto time = now();
    auto entries = readShared (file);

    if (isVisibleFile)
        removeDeadVisibleEntries (entries, time);
    else
        dropStaleEntries (entries, time);

    entries.erase (std::remove_if (entries.begin(), entries.end(), [this] (const auto& e) { return isMine (e); }),
                   entries.end());
    writeEntries (file, entries);
}

void GhostRegistry::releaseAll()
{
    releaseFromFile (visibleFile, visibleLock, true);
    releaseFromFile (ghostFile, ghostLock, false);
    resetLastWriteTimes();
}

// Zero lies far more than an interval behind the wall clock, so the next heartbeat writes at once
// instead of trusting entries that have been removed.
void GhostRegistry::resetLastWriteTimes() noexcept
{
    lastGhostWrite = 0.0;
    lastVisibleWrite = 0.0;
}

//==============================================================================
bool GhostRegistry::writeVisibleClaim (juce::Rectangle<int> bounds, bool pinned, bool exclusive)
{
    // Refused and not recorded both become false here; callers that must tell them apart use
    // tryVisibleClaim.
    return tryVisibleClaim (bounds, pinned, exclusive) == VisibleClaim::written;
}

GhostRegistry::VisibleClaim GhostRegistry::tryVisibleClaim (juce::Rectangle<int> bounds, bool pinned, bool exclusive)
{
    const NamedLock::ScopedHold hold (visibleLock);
    const auto time = now();
    // Without the lock the file still reads whole (it is replaced by a rename), which is enough
    // to see another window's claim.
    auto entries = readShared (visibleFile);
    removeDeadVisibleEntries (entries, time);

    // This comes before the lock test so that another window's claim refuses even when the lock
    // could not be had.
    if (exclusive && anyBlocksHover (entries))
        return VisibleClaim::refused;

    if (! hold.isLocked())
        return VisibleClaim::notRecorded;

    replaceMine (entries, newEntry (bounds, visibleKind (pinned), time));

    if (! writeEntries (visibleFile, entries))
        return VisibleClaim::notRecorded;

    // Set only after a successful write, so that a failed one is tried again at the next
    // heartbeat.
    lastVisibleWrite = time;
    return VisibleClaim::written;
}

// Not exclusive: the claim is made whatever other windows hold. The ghost file gets the rectangle
// too, because placeGhost and reflowGhost look for occupied places only there.
void GhostRegistry::claimVisible (juce::Rectangle<int> bounds, bool pinned)
{
    writeVisibleClaim (bounds, pinned, false);
    replaceMineInGhostFile (bounds, visibleKind (pinned));
}

bool GhostRegistry::claimVisibleFromHover (juce::Rectangle<int> bounds)
{
    // A claim that cannot be recorded (a lock that cannot be made, a folder that cannot be
    // written) must not keep the window a ghost for good: only another window's claim refuses.
    if (tryVisibleClaim (bounds, false, true) == VisibleClaim::refused)
        return false;

    // Also reached when the claim could not be recorded. With its kind no longer ghost, this
    // window drops out of isTopmostGhostAt, yet its rectangle still keeps other ghosts away. A
    // refusal returns earlier and leaves the ghost entry as it was.
    replaceMineInGhostFile (bounds, OccupancyKind::visible);
    return true;
}

void GhostRegistry::replaceMineInGhostFile (juce::Rectangle<int> bounds, OccupancyKind kind)
{
    const NamedLock::ScopedHold hold (ghostLock);

    if (! hold.isLocked())
        return;

    const auto time = now();
    auto entries = readShared (ghostFile);
    dropStaleEntries (entries, time);
    // Replacing, unlike the update in place of heartbeat, gives the entry a new order.
    replaceMine (entries, newEntry (bounds, kind, time));
    if (writeEntries (ghostFile, entries))
        lastGhostWrite = time;
}

void GhostRegistry::heartbeat (juce::Rectangle<int> bounds, OccupancyKind kind)
{
    const auto start = now();

    // The files are paced separately, and a ghost does not refresh the visible file, as it has no
    // claim to keep there.
    if (kind != OccupancyKind::ghost && start - lastVisibleWrite >= heartbeatIntervalSeconds)
        writeVisibleClaim (bounds, kind == OccupancyKind::pinned, false);

    if (start - lastGhostWrite < heartbeatIntervalSeconds)
        return;

    const NamedLock::ScopedHold hold (ghostLock);

    if (! hold.isLocked())
        return;

    // Read anew because the visible write and the wait for the ghost lock may have taken time
    // since start.
    const auto time = now();
    auto entries = readShared (ghostFile);
    dropStaleEntries (entries, time);
    auto foundMine = false;

    // The entry is changed in place and its order left alone, so a heartbeat does not lift a ghost
    // above others that overlap it.
    for (auto& entry : entries)
    {
        if (isMine (entry))
        {
            entry.bounds = bounds;
            entry.updatedAt = time;
            entry.kind = kind;
            entry.pid = environment.processId;
            foundMine = true;
        }
    }

    // The own entry can be gone, for instance dropped as stale after a long pause; it then returns
    // with a fresh order.
    if (! foundMine)
        entries.push_back (newEntry (bounds, kind, time));

    if (writeEntries (ghostFile, entries))
        lastGhostWrite = time;
}

ResolvedPlacement GhostRegistry::reflowGhost (juce::Rectangle<int> current, juce::Rectangle<int> area)
{
    const NamedLock::ScopedHold hold (ghostLock);

    // Without the lock the window stays where it is, and the result looks like that of a ghost
    // that did not need to move.
    if (! hold.isLocked())
        return {current, false, false};

    const auto time = now();
    // The untouched copy is what needsRewrite later compares with the changed entries.
    const auto stored = readShared (ghostFile);
    auto entries = stored;
    dropStaleEntries (entries, time);

    // The own entry is left out; otherwise the ghost would collide with its own recorded place and
    // move at each call.
    const auto occupied = boundsOfOthers (entries);
    const auto result = CollisionResolver::nearestAvailable (current, occupied, area, clearance);
    const auto mine = std::find_if (entries.begin(), entries.end(), [this] (const auto& e) { return isMine (e); });

    if (mine != entries.end())
    {
        mine->bounds = result.bounds;
        mine->updatedAt = time;
        mine->kind = OccupancyKind::ghost;
        mine->pid = environment.processId;
    }
    else
    {
        entries.push_back (newEntry (result.bounds, OccupancyKind::ghost, time));
    }

    // A reflow that changes nothing but the time skips the write until the heartbeat is due.
    if (needsRewrite (stored, entries, time))
    {
        if (writeEntries (ghostFile, entries))
            lastGhostWrite = time;
    }

    return result;
}

bool GhostRegistry::mayBeginHoverAt (juce::Point<int> pointer)
{
    // Answers a standing refusal from the entries already parsed, without taking a lock or
    // writing.
    if (refusalStands())
        return false;

    // A lock that cannot be made or a file that cannot be written decides nothing: the answer
    // then comes from what the files hold (readers see whole files without the lock).
    {
        // The inner block ends this hold before the ghost lock is taken.
        const NamedLock::ScopedHold hold (visibleLock);
        auto claims = readShared (visibleFile);
        const auto claimsBefore = claims.size();
        removeDeadVisibleEntries (claims, now());

        // Written only when dead claims were removed. The own claim is not refreshed here, so
        // lastVisibleWrite stays unchanged.
        if (hold.isLocked() && claims.size() != claimsBefore)
            writeEntries (visibleFile, claims);

        if (anyBlocksHover (claims))
            return false;
    }

    const NamedLock::ScopedHold hold (ghostLock);
    const auto time = now();
    const auto stored = readShared (ghostFile);
    auto entries = stored;
    dropStaleEntries (entries, time);

    if (hold.isLocked())
    {
        // Only the time of the own entry is renewed, not its bounds or order, and a missing entry
        // is not added.
        auto foundMine = false;

        for (auto& entry : entries)
        {
            if (isMine (entry))
            {
                entry.updatedAt = time;
                foundMine = true;
            }
        }

        if (needsRewrite (stored, entries, time))
        {
            // A write that merely removed stale entries must not count as this window's heartbeat,
            // or the heartbeat that adds the missing entry would be delayed.
            if (writeEntries (ghostFile, entries) && foundMine)
                lastGhostWrite = time;
        }
    }

    return isTopmostGhostAt (entries, pointer);
}

GhostPlacement GhostRegistry::placeGhost (juce::Rectangle<int> naturalGhostBounds, juce::Rectangle<int> area)
{
    const NamedLock::ScopedHold hold (ghostLock);

    // The leading false tells the caller that the natural bounds come back unchecked against other
    // windows.
    if (! hold.isLocked())
        return {false, {naturalGhostBounds, false, false}};

    const auto time = now();
    auto entries = readShared (ghostFile);
    dropStaleEntries (entries, time);

    const auto occupied = boundsOfOthers (entries);
    const auto result = CollisionResolver::nearestAvailable (naturalGhostBounds, occupied, area, clearance);
    // The new order puts a freshly placed ghost above older ones it overlaps, which matters when
    // the area is crowded.
    replaceMine (entries, newEntry (result.bounds, OccupancyKind::ghost, time));
    if (writeEntries (ghostFile, entries))
        lastGhostWrite = time;

    // True means the place was worked out under the lock, even if the write failed.
    return {true, result};
}

//==============================================================================
double GhostRegistry::now() const { return environment.clock->wallClockSeconds(); }

bool GhostRegistry::isMine (const OccupancyEntry& entry) const { return entry.owner == ownerId; }

// Takes entries of every kind, so ghosts avoid visible and pinned windows as well as each other.
std::vector<juce::Rectangle<int>> GhostRegistry::boundsOfOthers (const std::vector<OccupancyEntry>& entries) const
{
    std::vector<juce::Rectangle<int>> occupied;
    occupied.reserve (entries.size());

    for (const auto& entry : entries)
        if (! isMine (entry))
            occupied.push_back (entry.bounds);

    return occupied;
}

bool GhostRegistry::anyBlocksHover (const std::vector<OccupancyEntry>& claims) const
{
    return std::any_of (claims.begin(), claims.end(),
                        [this] (const auto& e) { return e.kind == OccupancyKind::visible && ! isMine (e); });
}

OccupancyEntry GhostRegistry::newEntry (juce::Rectangle<int> bounds, OccupancyKind kind, double time) const
{
    // Order and update time start out equal; later refreshes move only the update time, so order
    // keeps telling when the entry was made.
    return {ownerId, bounds, time, time, kind, environment.processId};
}

// Removes all entries of this owner before adding one, so duplicates in the file shrink to a
// single entry at the end.
void GhostRegistry::replaceMine (std::vector<OccupancyEntry>& entries, const OccupancyEntry& entry) const
{
    entries.erase (std::remove_if (entries.begin(), entries.end(), [this] (const auto& e) { return isMine (e); }),
                   entries.end());
    entries.push_back (entry);
}

bool GhostRegistry::isTopmostGhostAt (const std::vector<OccupancyEntry>& entries, juce::Point<int> pointer) const
{
    const OccupancyEntry* topmost = nullptr;

    for (const auto& entry : entries)
        if (entry.kind == OccupancyKind::ghost && contains (entry.bounds, pointer))
            if (topmost == nullptr || liesAbove (entry, *topmost))
                topmost = &entry;

    // With no ghost recorded under the pointer nothing competes, so the answer is yes even if this
    // window has no entry.
    return topmost == nullptr || isMine (*topmost);
}

std::vector<OccupancyEntry> GhostRegistry::readShared (const juce::File& file)
{
    // Each of the two files has its own cache of parsed entries; another path is read directly
    // each time.
    auto* parsed = file == ghostFile ? &parsedGhostFile : file == visibleFile ? &parsedVisibleFile : nullptr;

    if (parsed == nullptr)
        return readEntries (file);

    // A file another program holds just now keeps the entries read before: read as none, they
    // would be written back without the other windows' places.
    return parsed->read (file,
                         [] (const juce::File& f) -> std::optional<std::vector<OccupancyEntry>>
                         {
                             const auto contents = readJsonFileContents (f);

                             if (contents.unreadable)
                                 return std::nullopt;

                             return occupancyEntriesFromVar (contents.value);
                         });
}

// True is a firm refusal, while false only means that the files must be consulted. One outdated
// claim is enough for false, because its process may have ended and only the full path checks
// that.
bool GhostRegistry::refusalStands() const
{
    const auto* claims = parsedVisibleFile.ifUnchanged (visibleFile);

    if (claims == nullptr)
        return false;

    const auto time = now();
    const auto anyOutdated =
        std::any_of (claims->begin(), claims->end(), [time] (const auto& e) { return isOutdated (e, time); });
    return ! anyOutdated && anyBlocksHover (*claims);
}

bool GhostRegistry::needsRewrite (const std::vector<OccupancyEntry>& before, const std::vector<OccupancyEntry>& after,
                                  double time) const
{
    // With equal sizes entries are compared by position. If a stale A was dropped from [A, B] and
    // the own entry added, [B, mine] has the same size, but B differs from A at index 0 and forces
    // the write.
    if (before.size() != after.size())
        return true;

    for (size_t i = 0; i < after.size(); ++i)
    {
        if (! isMine (after[i]) || ! isMine (before[i]))
        {
            if (after[i] != before[i])
                return true;

            continue;
        }

        // This window's own entry: a new updatedAt alone is worth a write once the old one is
        // due for its heartbeat.
        auto refreshed = before[i];
        // Evens out the update time, so that a change of bounds, kind, order or process id shows
        // up below and is written at once.
        refreshed.updatedAt = after[i].updatedAt;

        if (refreshed != after[i])
            return true;

        const auto refreshedNow = ! juce::exactlyEqual (before[i].updatedAt, after[i].updatedAt);

        // The absolute value also makes an entry due when its old time lies an interval or more
        // ahead of the clock.
        if (refreshedNow && ! (std::abs (time - before[i].updatedAt) < heartbeatIntervalSeconds))
            return true;
    }

    return false;
}

} // namespace ORVELA
