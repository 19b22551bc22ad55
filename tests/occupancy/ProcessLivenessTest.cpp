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
    double wallClockNow() { return (double) juce::Time::currentTimeMillis() / 1000.0; }

    /** Starts the occupancy helper as a process that only lives, and reads its process id. */
    class LivingChild
    {
    public:
        explicit LivingChild (const juce::File& folder)
            : pidFile (folder.getChildFile ("child.pid"))
            , helper (juce::StringArray{"live", pidFile.getFullPathName()})
        {
            test::waitUntil ([this] { return pidFile.existsAsFile(); });
            pid = pidFile.loadFileAsString().getLargeIntValue();
        }

        juce::File pidFile;
        test::HelperProcess helper;
        juce::int64 pid = 0;
    };
} // namespace

TEST (ProcessLivenessTest, AProcessIsTheClaimsWriterOnlyWhenItStartedBeforeTheClaimSinceTheLastBoot)
{
    constexpr double claim = 1765800000.0;
    constexpr double boot = claim - 86400.0;
    const juce::int64 beyondProcessIds = juce::int64 (1) << 40;

    struct Case
    {
        const char* what;
        juce::int64 pid;
        ProcessStatus status;
        double claimWrittenAt;
        std::optional<double> bootTime;
        bool writer;
    };

    const Case cases[] = {
        {"started an hour before the claim", 4242, {true, claim - 3600.0}, claim, boot, true},
        {"started a second after the claim (clock granularity)", 4242, {true, claim + 1.0}, claim, boot, true},
        {"started ten seconds after the claim: the id was reused", 4242, {true, claim + 10.0}, claim, boot, false},
        {"started after the claim, boot time unknown", 4242, {true, claim + 10.0}, claim, std::nullopt, false},
        {"start unknown (another user's), claim after the boot", 4242, {true, std::nullopt}, claim, boot, true},
        {"start unknown, boot time unknown", 4242, {true, std::nullopt}, claim, std::nullopt, true},
        {"start unknown, claim written before the boot", 4242, {true, std::nullopt}, boot - 60.0, boot, false},
        {"start unknown, claim a second before the boot estimate", 4242, {true, std::nullopt}, boot - 1.0, boot, true},
        {"started before a claim written before the boot", 4242, {true, boot - 120.0}, boot - 60.0, boot, false},
        {"no process has the id", 4242, {false, claim - 3600.0}, claim, boot, false},
        {"pid 0", 0, {true, claim - 3600.0}, claim, boot, false},
        {"negative pid", -4, {true, std::nullopt}, claim, boot, false},
        {"pid beyond the process id type", beyondProcessIds, {true, std::nullopt}, claim, boot, false},
    };

    for (const auto& c : cases)
        EXPECT_EQ (isClaimWriter (c.pid, c.status, c.claimWrittenAt, c.bootTime), c.writer) << c.what;
}

TEST (ProcessLivenessTest, ThisProcessStartedAfterTheBootAndBeforeNow)
{
    const auto status = inspectProcess (currentProcessId());
    const auto boot = systemBootTime();

    EXPECT_TRUE (status.exists);
    ASSERT_TRUE (status.startedAt.has_value());
    ASSERT_TRUE (boot.has_value());
    EXPECT_LE (*boot, *status.startedAt);
    EXPECT_LE (*status.startedAt, wallClockNow());
    EXPECT_TRUE (claimWriterRuns (currentProcessId(), wallClockNow())) << "a claim this process writes now";
}

TEST (ProcessLivenessTest, AProcessStartedAfterAClaimIsNotItsWriter)
{
    const test::TemporaryHome home;
    const auto claimWrittenAt = wallClockNow() - 10.0;
    LivingChild child (home.folder());
    ASSERT_TRUE (child.helper.isRunning());
    ASSERT_GT (child.pid, 0);

    EXPECT_FALSE (claimWriterRuns (child.pid, claimWrittenAt)) << "a claim written before the child started";
    EXPECT_TRUE (claimWriterRuns (child.pid, wallClockNow())) << "a claim written while the child runs";

    child.helper.kill();
    child.helper.waitForExit();
    EXPECT_FALSE (claimWriterRuns (child.pid, wallClockNow())) << "the child has gone";
}

} // namespace ORVELA
