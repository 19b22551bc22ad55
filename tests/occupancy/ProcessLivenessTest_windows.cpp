#include "occupancy/ProcessLiveness.h"
#include "support/TemporaryHome.h"

#include "HelperProcess.h"

#include <gtest/gtest.h>

#include <cwchar>
#include <vector>
#include <windows.h>

namespace ORVELA
{
namespace
{
    double wallClockNow() { return (double) juce::Time::currentTimeMillis() / 1000.0; }

    std::optional<double> creationTimeThroughHandle (HANDLE process)
    {
        FILETIME created{}, exited{}, kernel{}, user{};

        if (::GetProcessTimes (process, &created, &exited, &kernel, &user) == 0)
            return {};

        const auto steps = ((juce::uint64) created.dwHighDateTime << 32) | (juce::uint64) created.dwLowDateTime;
        return ((double) steps - 116444736000000000.0) / 1.0e7;
    }

    /** The occupancy helper, living, in a process nobody may open: its security descriptor has an
        empty access list, as a process of another user or of the system has for this user. Only
        the handle its creation gave back may touch it; it is ended when the object goes. */
    class ProcessNobodyMayOpen
    {
    public:
        explicit ProcessNobodyMayOpen (const juce::File& folder)
        {
            SECURITY_DESCRIPTOR descriptor{};
            ::InitializeSecurityDescriptor (&descriptor, SECURITY_DESCRIPTOR_REVISION);
            ACL emptyList{};
            ::InitializeAcl (&emptyList, sizeof (emptyList), ACL_REVISION);
            ::SetSecurityDescriptorDacl (&descriptor, TRUE, &emptyList, FALSE);
            SECURITY_ATTRIBUTES attributes{sizeof (attributes), &descriptor, FALSE};

            const auto pidFile = folder.getChildFile ("denied.pid");
            // CreateProcessW may write into its command line.
            auto commandLine = wideCopy ("\"" + juce::String (ORVELA_OCCUPANCY_HELPER) + "\" live \"" +
                                         pidFile.getFullPathName() + "\"");
            STARTUPINFOW startup{};
            startup.cb = sizeof (startup);

            if (::CreateProcessW (nullptr, commandLine.data(), &attributes, nullptr, FALSE, 0, nullptr, nullptr,
                                  &startup, &info) != 0)
                ::CloseHandle (info.hThread);
            else
                info = {};
        }

        ~ProcessNobodyMayOpen()
        {
            if (info.hProcess != nullptr)
            {
                ::TerminateProcess (info.hProcess, 1);
                ::WaitForSingleObject (info.hProcess, 10000);
                ::CloseHandle (info.hProcess);
            }
        }

        juce::int64 pid() const { return (juce::int64) info.dwProcessId; }
        HANDLE handle() const { return info.hProcess; }

    private:
        static std::vector<wchar_t> wideCopy (const juce::String& text)
        {
            const auto* wide = text.toWideCharPointer();
            return std::vector<wchar_t> (wide, wide + wcslen (wide) + 1);
        }

        PROCESS_INFORMATION info{};
    };
} // namespace

TEST (ProcessLivenessWindowsTest, TheCreationTimesOfThisProcessAndOfAChildAreRead)
{
    const auto own = inspectProcess (currentProcessId());
    EXPECT_TRUE (own.exists);
    ASSERT_TRUE (own.startedAt.has_value());
    EXPECT_NEAR (*own.startedAt, creationTimeThroughHandle (::GetCurrentProcess()).value_or (0.0), 1.0e-6);

    const test::TemporaryHome home;
    const auto startedAfter = wallClockNow();
    const auto pidFile = home.folder().getChildFile ("child.pid");
    test::HelperProcess helper (juce::StringArray{"live", pidFile.getFullPathName()});
    ASSERT_TRUE (test::waitUntil ([&] { return pidFile.existsAsFile() && pidFile.getSize() > 0; }));
    const auto pid = pidFile.loadFileAsString().getLargeIntValue();

    const auto child = inspectProcess (pid);
    EXPECT_TRUE (child.exists);
    ASSERT_TRUE (child.startedAt.has_value());
    EXPECT_GE (*child.startedAt, startedAfter - startTimeToleranceSeconds);
    EXPECT_LE (*child.startedAt, wallClockNow());

    const auto process = ::OpenProcess (PROCESS_QUERY_LIMITED_INFORMATION, FALSE, (DWORD) pid);
    ASSERT_NE (process, nullptr);
    EXPECT_NEAR (*child.startedAt, creationTimeThroughHandle (process).value_or (0.0), 1.0e-6);
    ::CloseHandle (process);
}

// A process of another user, an elevated one or a system one cannot be opened. It is judged by
// its start time all the same: when it started after the claim, it holds a reused id.
TEST (ProcessLivenessWindowsTest, AProcessThatMayNotBeOpenedIsJudgedByItsStartTime)
{
    const test::TemporaryHome home;
    const auto startedAfter = wallClockNow();
    const ProcessNobodyMayOpen denied (home.folder());
    ASSERT_NE (denied.handle(), nullptr) << "the process could not be created";

    const auto opened = ::OpenProcess (PROCESS_QUERY_LIMITED_INFORMATION, FALSE, (DWORD) denied.pid());

    if (opened != nullptr)
    {
        ::CloseHandle (opened);
        GTEST_SKIP() << "this system lets the process be opened in spite of its empty access list";
    }

    ASSERT_EQ (::GetLastError(), (DWORD) ERROR_ACCESS_DENIED);

    const auto status = inspectProcess (denied.pid());
    EXPECT_TRUE (status.exists);
    ASSERT_TRUE (status.startedAt.has_value());
    EXPECT_NEAR (*status.startedAt, creationTimeThroughHandle (denied.handle()).value_or (0.0), 1.0e-6);

    EXPECT_FALSE (claimWriterRuns (denied.pid(), startedAfter - 0.5)) << "a claim written before it started";
    EXPECT_TRUE (claimWriterRuns (denied.pid(), wallClockNow())) << "a claim written while it runs";
}

// An id no process holds reads as gone, and so does one whose process has ended while a handle
// to it is still open (the id stays taken until the handle is closed).
TEST (ProcessLivenessWindowsTest, AnIdWithoutARunningProcessReadsAsGone)
{
    EXPECT_FALSE (inspectProcess (0x7ffffffc).exists);

    const test::TemporaryHome home;
    const auto pidFile = home.folder().getChildFile ("child.pid");
    test::HelperProcess helper (juce::StringArray{"live", pidFile.getFullPathName()});
    ASSERT_TRUE (test::waitUntil ([&] { return pidFile.existsAsFile() && pidFile.getSize() > 0; }));
    const auto pid = pidFile.loadFileAsString().getLargeIntValue();
    ASSERT_TRUE (inspectProcess (pid).exists);

    helper.kill();
    ASSERT_NE (helper.waitForExit(), -1);
    EXPECT_FALSE (inspectProcess (pid).exists);
    EXPECT_FALSE (claimWriterRuns (pid, wallClockNow()));
}

} // namespace ORVELA
