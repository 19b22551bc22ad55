#include "occupancy/ProcessLiveness.h"
#include "support/TemporaryHome.h"

#include "HelperProcess.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <fstream>
#include <iostream>
#include <sys/wait.h>
#include <unistd.h>

namespace ORVELA
{
namespace
{
    double wallClockNow() { return (double) juce::Time::currentTimeMillis() / 1000.0; }

    double preciseWallClockNow()
    {
        timespec time{};
        ::clock_gettime (CLOCK_REALTIME, &time);
        return (double) time.tv_sec + (double) time.tv_nsec / 1.0e9;
    }

    /** A forked child that only waits to be killed; killed and collected when the object goes.
        The wall clock is read on both sides of the fork, which is when the kernel starts it. */
    struct WaitingChild
    {
        WaitingChild()
        {
            startedAfter = preciseWallClockNow();
            pid = ::fork();

            if (pid == 0)
                for (;;)
                    ::pause();

            startedBefore = preciseWallClockNow();
        }

        ~WaitingChild()
        {
            if (pid > 0)
            {
                ::kill (pid, SIGKILL);
                ::waitpid (pid, nullptr, 0);
            }
        }

        double startedAfter = 0.0;
        double startedBefore = 0.0;
        pid_t pid = -1;
    };

    std::optional<long long> btimeOfProcStat()
    {
        std::ifstream file ("/proc/stat");
        std::string key;

        while (file >> key)
        {
            long long seconds = 0;

            if (key == "btime" && file >> seconds)
                return seconds;
        }

        return {};
    }
} // namespace

// The command name in /proc/<pid>/stat comes before the start time and may hold spaces and
// parentheses of its own: the start time is still read.
TEST (ProcessLivenessTest, TheStartTimeIsReadWhateverTheProgramIsCalled)
{
    const test::TemporaryHome home;
    const auto link = home.folder().getChildFile ("a) (b c) d");
    const auto pidFile = home.folder().getChildFile ("child.pid");
    ASSERT_TRUE (juce::File (ORVELA_OCCUPANCY_HELPER).createSymbolicLink (link, false));

    const auto startedAfter = preciseWallClockNow();
    juce::ChildProcess child;
    ASSERT_TRUE (child.start (juce::StringArray{link.getFullPathName(), "live", pidFile.getFullPathName()}, 0));
    ASSERT_TRUE (test::waitUntil ([&] { return pidFile.existsAsFile(); }));
    const auto pid = pidFile.loadFileAsString().getLargeIntValue();

    const auto status = inspectProcess (pid);
    child.kill();

    ASSERT_TRUE (status.startedAt.has_value());
    EXPECT_GE (*status.startedAt, startedAfter - startTimeToleranceSeconds);
    EXPECT_LE (*status.startedAt, preciseWallClockNow());
}

// The start time of /proc/<pid>/stat is counted in clock ticks after boot; the boot time is
// known to the microsecond (/proc/stat's "btime" has whole seconds only, so a start read with it
// came up to a second early). A start read must lie within the tolerance of the fork that made
// the process, for many processes. Prints how far off the start times were.
TEST (ProcessLivenessTest, StartTimesLieWithinTheToleranceOfTheRealStart)
{
    constexpr int children = 200;
    auto earliest = 0.0; // how far before the fork a start read, at most
    auto latest = 0.0;   // how far after the fork returned, at most

    for (auto i = 0; i < children; ++i)
    {
        const WaitingChild child;
        ASSERT_GT (child.pid, 0);
        const auto status = inspectProcess (child.pid);
        ASSERT_TRUE (status.exists);
        ASSERT_TRUE (status.startedAt.has_value());

        earliest = std::max (earliest, child.startedAfter - *status.startedAt);
        latest = std::max (latest, *status.startedAt - child.startedBefore);
    }

    std::cout << "start times of " << children << " children: up to " << earliest * 1000.0
              << " ms before the fork, up to " << latest * 1000.0 << " ms after it returned\n";
    EXPECT_LE (earliest, startTimeToleranceSeconds);
    EXPECT_LE (latest, startTimeToleranceSeconds);
}

TEST (ProcessLivenessTest, TheBootTimeIsTheKernelsToTheSecond)
{
    const auto boot = systemBootTime();
    const auto btime = btimeOfProcStat();
    ASSERT_TRUE (boot.has_value());
    ASSERT_TRUE (btime.has_value());

    // "btime" is the same moment cut to whole seconds.
    EXPECT_GE (*boot, (double) *btime - 0.001);
    EXPECT_LT (*boot, (double) *btime + 1.001);
}

// A process that has ended but is not collected by its parent yet (a zombie) still holds its id
// and its start time: its claim is no longer kept.
TEST (ProcessLivenessTest, AnEndedProcessNotYetCollectedIsNotTheClaimsWriter)
{
    const auto claimWrittenAt = wallClockNow() + 1.0;
    const auto pid = ::fork();

    if (pid == 0)
        ::_exit (0);

    ASSERT_GT (pid, 0);

    // Waits for the end but leaves the child uncollected.
    siginfo_t info{};
    ASSERT_EQ (::waitid (P_PID, (id_t) pid, &info, WEXITED | WNOWAIT), 0);
    ASSERT_EQ (::kill (pid, 0), 0) << "the ended child still holds its id";

    EXPECT_FALSE (inspectProcess (pid).exists);
    EXPECT_FALSE (claimWriterRuns (pid, claimWrittenAt));

    ::waitpid (pid, nullptr, 0);
}

} // namespace ORVELA
