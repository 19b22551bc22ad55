// Whether the process found under a claim's process id is the claim's writer: the decision, and
// the platform's answers about real processes.

#include "occupancy/ProcessLiveness.h"
#include "support/TemporaryHome.h"

#include "HelperProcess.h"

#include <gtest/gtest.h>

namespace ORVELA
{
namespace
{
    // Seconds since 1970 with the milliseconds kept as a fraction, the unit of claim times:
    // 1765800000500 ms gives 1765800000.5.
    double wallClockNow() { return (double) juce::Time::currentTimeMillis() / 1000.0; }

    /** Starts the occupancy helper as a process that only lives, and reads its process id. */
    class LivingChild
    {
    public:
        // Returns once the helper has announced itself through the pid file, so a test can use pid
        // straight away.
        explicit LivingChild (const juce::File& folder)
            : pidFile (folder.getChildFile ("child.pid"))
            , helper (juce::StringArray{"live", pidFile.getFullPathName()})
        {
            // The result of the wait is not looked at: without a file the text is empty and pid
            // becomes 0, which the test's own check on pid catches.
            test::waitUntil ([this] { return pidFile.existsAsFile(); });
            pid = pidFile.loadFileAsString().getLargeIntValue();
        }

        // Has to stay declared before helper: members are initialised in this order, and the
        // helper's arguments use this path.
        juce::File pidFile;
        test::HelperProcess helper;
        juce::int64 pid = 0;
    };
} // namespace

// What the platforms report, row by row: on Linux a start time and the boot time are read in the
// wall clock as it reads now, so both move with a step of the wall clock; on Windows a start time
// is the wall clock as it read when the process started, and only the boot time moves. Time the
// machine slept counts as time since boot on both.
TEST (ProcessLivenessTest, AProcessIsTheClaimsWriterOnlyWhenItStartedBeforeTheClaimSinceTheLastBoot)
{
    // Every time in the table is an offset from this moment, so the rows do not depend on when the
    // test runs.
    constexpr double claim = 1765800000.0;
    constexpr double hour = 3600.0;
    constexpr double day = 86400.0;
    // Rows about a process older than a day bring an earlier boot time of their own, since no
    // process starts before its boot: one started at claim - 5 days goes with a boot at claim - 6
    // days.
    constexpr double boot = claim - day;
    // Follows the tolerance constant, so this start lies after the claim yet still passes. The row
    // at claim + 0.5 must fail, which keeps the tolerance below half a second.
    constexpr double withinGranularity = startTimeToleranceSeconds / 2.0;
    // 2^40 does not fit in a 32-bit id; cut down to one it would turn into 0, so the range has to
    // be checked on the wide value.
    const juce::int64 beyondProcessIds = juce::int64 (1) << 40;

    // One row holds the arguments of isClaimWriter() and the answer expected. For a true answer
    // the id must be valid and its process exist, the claim must not predate the boot, and the
    // start must not lie after the claim, with some slack on both times. For example, a start at
    // claim - 60 read with the clock an hour ahead becomes claim + 3540 and fails, while claim - 3
    // days becomes claim - 255600 s and passes.
    struct Case
    {
        const char* what;
        juce::int64 pid;
        ProcessStatus status;
        double claimWrittenAt;
        // Empty when the boot time is unknown; the start time then decides alone. The boot time is
        // an estimate, so a claim 1 s before it still passes while one 60 s before it does not.
        std::optional<double> bootTime;
        bool writer;
    };

    const auto running = [] (std::optional<double> startedAt) { return ProcessStatus{true, startedAt}; };
    const ProcessStatus gone{false, std::nullopt};
    // An unreadable start cannot disprove a claim: such a process passes for the writer unless its
    // id or the boot time rules it out.
    const ProcessStatus startUnknown{true, std::nullopt};

    // clang-format off
    const Case cases[] = {
        { "started an hour before the claim",
          4242, running (claim - hour), claim, boot, true },
        { "ran for days before the claim",
          4242, running (claim - 5 * day), claim, claim - 6 * day, true },
        { "reads as started just after its claim: the clocks' granularity",
          4242, running (claim + withinGranularity), claim, boot, true },
        { "id reused half a second after the last heartbeat (the writer died between two)",
          4242, running (claim + 0.5), claim, boot, false },
        { "started ten seconds after the claim: the id was reused",
          4242, running (claim + 10.0), claim, boot, false },
        { "started after the claim, boot time unknown",
          4242, running (claim + 10.0), claim, std::nullopt, false },

        { "the machine slept eight hours since the claim: neither boot nor start moves",
          4242, running (claim - 60.0), claim, boot, true },
        { "the machine slept eight hours since the claim, then the id was reused",
          4242, running (claim + 8 * hour + 60.0), claim, boot, false },

        { "wall clock an hour ahead since the claim, Linux: a writer of days reads an hour later",
          4242, running (claim - 3 * day + hour), claim, claim - 6 * day + hour, true },
        { "wall clock an hour ahead since the claim, Windows: the start keeps its time",
          4242, running (claim - 60.0), claim, boot + hour, true },
        { "wall clock an hour ahead since the claim, Linux: a writer of a minute reads as started after it; "
          "it counts gone until its next heartbeat writes the claim again",
          4242, running (claim - 60.0 + hour), claim, boot + hour, false },
        { "wall clock an hour back since the claim, Linux: the writer reads an hour earlier",
          4242, running (claim - 60.0 - hour), claim, boot - hour, true },
        { "wall clock an hour back since the claim, Windows: the id reused a minute after it, before the step",
          4242, running (claim + 60.0), claim, boot - hour, false },
        { "wall clock an hour back since the claim, Linux: the id reused a minute after it reads as started "
          "before it and passes for the writer while it runs",
          4242, running (claim + 60.0 - hour), claim, boot - hour, true },

        { "Windows, access denied (another user's, elevated, system): listed as started after the claim",
          4242, running (claim + 30.0), claim, boot, false },
        { "Windows, access denied: listed as started before the claim",
          4242, running (claim - hour), claim, boot, true },
        { "start unknown (neither listed nor readable), claim after the boot",
          4242, startUnknown, claim, boot, true },
        { "start unknown, boot time unknown",
          4242, startUnknown, claim, std::nullopt, true },
        { "start unknown, claim written before the boot",
          4242, startUnknown, boot - 60.0, boot, false },
        { "start unknown, claim a second before the boot estimate",
          4242, startUnknown, boot - 1.0, boot, true },
        { "started before a claim written before the boot",
          4242, running (boot - 120.0), boot - 60.0, boot, false },

        { "a zombie: it has ended but still holds the id and its start; the platform reads it as gone",
          4242, ProcessStatus{false, claim - hour}, claim, boot, false },
        { "no process has the id",
          4242, gone, claim, boot, false },
        { "pid 0",
          0, running (claim - hour), claim, boot, false },
        { "negative pid",
          -4, startUnknown, claim, boot, false },
        { "pid beyond the process id type",
          beyondProcessIds, startUnknown, claim, boot, false },
    };
    // clang-format on

    for (const auto& c : cases)
        EXPECT_EQ (isClaimWriter (c.pid, c.status, c.claimWrittenAt, c.bootTime), c.writer) << c.what;
}

TEST (ProcessLivenessTest, ThisProcessStartedAfterTheBootAndBeforeNow)
{
    // This process surely exists and may be inspected, so the platform's answers can be checked
    // without a helper.
    const auto status = inspectProcess (currentProcessId());
    const auto boot = systemBootTime();

    EXPECT_TRUE (status.exists);
    ASSERT_TRUE (status.startedAt.has_value());
    ASSERT_TRUE (boot.has_value());
    // Holds only if both times are expressed in the same clock, which the comparisons in
    // isClaimWriter() rely on.
    EXPECT_LE (*boot, *status.startedAt);
    EXPECT_LE (*status.startedAt, wallClockNow());
    EXPECT_TRUE (claimWriterRuns (currentProcessId(), wallClockNow())) << "a claim this process writes now";
}

TEST (ProcessLivenessTest, AProcessStartedAfterAClaimIsNotItsWriter)
{
    const test::TemporaryHome home;
    // An id handed on as soon as its writer died between two heartbeats.
    const auto claimWrittenAt = wallClockNow() - 0.5;
    // The claim time has to be read before this line: the child then starts at least half a second
    // after it, which is more than the tolerance allows.
    LivingChild child (home.folder());
    ASSERT_TRUE (child.helper.isRunning());
    ASSERT_GT (child.pid, 0);

    EXPECT_FALSE (claimWriterRuns (child.pid, claimWrittenAt)) << "a claim written half a second before the child";
    // Same id and same process as in the check before; only the claim time differs, so the start
    // time must be what changes the answer.
    EXPECT_TRUE (claimWriterRuns (child.pid, wallClockNow())) << "a claim written while the child runs";

    child.helper.kill();
    // Killing may return before the process has ended, and the next check could then still find it
    // running.
    child.helper.waitForExit();
    // The claim is newer than the child's start, so only the child's absence can make this false.
    EXPECT_FALSE (claimWriterRuns (child.pid, wallClockNow())) << "the child has gone";
}

} // namespace ORVELA
