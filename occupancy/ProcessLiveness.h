#pragma once

#include <juce_core/juce_core.h>

#include <functional>
#include <optional>

namespace ORVELA
{

/** Answers whether the process that wrote a claim (its process id, as read from a shared file,
    and the claim's last write in wall-clock seconds) still runs. */
using ProcessLiveness = std::function<bool (juce::int64 pid, double claimWrittenAt)>;

/** What the platform tells about a process id. */
struct ProcessStatus
{
    /** A running process has the id (one we may not look at counts: it belongs to someone else). */
    bool exists = false;

    /** When that process started, in wall-clock seconds; empty when it may not be read. */
    std::optional<double> startedAt;
};

/** How far a writer's start time may lie after its claim and still count as before it. The start
    and the claim are read from clocks of different granularity: on Linux the start is counted in
    ticks of 10 ms and reads up to one tick early (measured over 16,000 children: 0 to 9.9 ms early,
    never late; with /proc/stat's whole-second "btime" as the boot time it read up to a second
    early, 0.4 s on the test machine); on Windows the creation time and the claim come from the same system time, which
    moves in steps of about 15.6 ms. Any process started later than this after a claim's last
    write holds a reused id. */
constexpr double startTimeToleranceSeconds = 0.1;

/** How far before the boot time a claim must lie to count as written before it: the boot time is
    derived (now minus the time since boot) and moves with every step of the wall clock. */
constexpr double bootTimeToleranceSeconds = 2.0;

/** The id of this process. */
juce::int64 currentProcessId();

/** Whether pid names a running process and when it started, in the wall clock as it reads now
    on Linux (the start moves with every step of the wall clock, as the boot time does) and as it
    read when the process started on Windows. An implausible id, a process that has ended but is
    not yet reaped (a zombie) and an id no process holds give a status that does not exist. On
    Linux /proc/<pid>/stat tells the state and the start; on Windows GetProcessTimes, and for a
    process this user may not open (another user's, an elevated or a system one) the system's
    process list, which tells every process's creation time without opening it: such a process is
    judged by its start like any other. */
ProcessStatus inspectProcess (juce::int64 pid);

/** When the machine last started, in wall-clock seconds as the wall clock reads now (so it moves
    with every step of the wall clock; time the machine slept counts as time since boot); empty when
    it cannot be read. On Linux the real-time clock minus the boot-time clock, to the microsecond
    (/proc/stat's whole-second "btime" only when those clocks cannot be read); on Windows the wall
    clock minus GetTickCount64. No file is read but in that fallback. */
std::optional<double> systemBootTime();

/** True when pid is a number a liveness test may be asked about: above 0 and within the
    platform's process id type. Other ids belong to no process. */
bool isPlausibleProcessId (juce::int64 pid);

/** Whether the process found under pid can be the writer of a claim last written at
    claimWrittenAt. Process ids are reused, so a process is that writer only when it runs and
    started no later than the claim (within startTimeToleranceSeconds). When its start time cannot
    be read (Linux without access to /proc/<pid>; Windows when the process may not be opened and
    the process list cannot be read) it counts as the writer, unless the claim was written before the
    machine last started (bootTime, when known): no claim outlives a restart. */
bool isClaimWriter (juce::int64 pid, const ProcessStatus& status, double claimWrittenAt,
                    std::optional<double> bootTime);

/** The liveness test the registry uses: isClaimWriter with what the platform tells now. */
bool claimWriterRuns (juce::int64 pid, double claimWrittenAt);

} // namespace ORVELA
