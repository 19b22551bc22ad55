#include "occupancy/ProcessLiveness.h"
#include "support/TemporaryHome.h"

#include "HelperProcess.h"

#include <gtest/gtest.h>

namespace ORVELA
{

// The command name in /proc/<pid>/stat comes before the start time and may hold spaces and
// parentheses of its own: the start time is still read.
TEST (ProcessLivenessTest, TheStartTimeIsReadWhateverTheProgramIsCalled)
{
    const test::TemporaryHome home;
    const auto link = home.folder().getChildFile ("a) (b c) d");
    const auto pidFile = home.folder().getChildFile ("child.pid");
    ASSERT_TRUE (juce::File (ORVELA_OCCUPANCY_HELPER).createSymbolicLink (link, false));

    const auto startedAfter = (double) juce::Time::currentTimeMillis() / 1000.0;
    juce::ChildProcess child;
    ASSERT_TRUE (child.start (juce::StringArray{link.getFullPathName(), "live", pidFile.getFullPathName()}, 0));
    ASSERT_TRUE (test::waitUntil ([&] { return pidFile.existsAsFile(); }));
    const auto pid = pidFile.loadFileAsString().getLargeIntValue();

    const auto status = inspectProcess (pid);
    child.kill();

    ASSERT_TRUE (status.startedAt.has_value());
    // The boot time has whole seconds only, so the start may read a second early.
    EXPECT_GE (*status.startedAt, startedAfter - 2.0);
    EXPECT_LE (*status.startedAt, (double) juce::Time::currentTimeMillis() / 1000.0);
}

} // namespace ORVELA
