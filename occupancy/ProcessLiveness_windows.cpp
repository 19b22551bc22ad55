#include "occupancy/ProcessLiveness.h"

#include "foundation/FileTime_windows.h"

#include <algorithm>
#include <limits>
#include <vector>
#include <windows.h>
#include <winternl.h>

namespace ORVELA
{
namespace
{
    template <typename WindowsTime> double toWallClockSeconds (const WindowsTime& time)
    {
        return (double) nanosecondsSince1970 (time) / 1.0e9;
    }

    //==============================================================================
    using QuerySystemInformation = NTSTATUS (NTAPI*) (SYSTEM_INFORMATION_CLASS, PVOID, ULONG, PULONG);

    /** ntdll is in every process; looked up rather than linked, as no import library is needed. */
    QuerySystemInformation querySystemInformation()
    {
        static const auto function = reinterpret_cast<QuerySystemInformation> (
            reinterpret_cast<void*> (::GetProcAddress (::GetModuleHandleW (L"ntdll.dll"), "NtQuerySystemInformation")));
        return function;
    }

    constexpr NTSTATUS infoLengthMismatch = (NTSTATUS) 0xC0000004L;

    /** One record per running process (its threads after it), the records chained by their
        NextEntryOffset; false when the list cannot be read. The buffer is kept between calls, so
        the list is usually read in one call. */
    bool readProcessList (std::vector<juce::uint64>& buffer)
    {
        const auto query = querySystemInformation();

        if (query == nullptr)
            return false;

        if (buffer.empty())
            buffer.resize (64 * 1024);

        // The list may grow between the call that measures it and the one that reads it.
        for (auto attempt = 0; attempt < 4; ++attempt)
        {
            const auto bytes = (ULONG) (buffer.size() * sizeof (buffer[0]));
            ULONG needed = 0;
            const auto result = query (SystemProcessInformation, buffer.data(), bytes, &needed);

            if (result >= 0)
                return true;

            if (result != infoLengthMismatch)
                return false;

            const auto wanted = std::max<size_t> (needed, (size_t) bytes * 2) + 16 * 1024;
            buffer.resize (wanted / sizeof (buffer[0]) + 1);
        }

        return false;
    }

    /** pid's status as the system's process list tells it, without opening the process: a denied
        process (another user's, an elevated or a system one) has its creation time read like any
        other. Empty when the list cannot be read. */
    std::optional<ProcessStatus> findInProcessList (juce::int64 pid)
    {
        thread_local std::vector<juce::uint64> buffer;

        if (! readProcessList (buffer))
            return {};

        const auto* bytes = reinterpret_cast<const unsigned char*> (buffer.data());
        const auto* end = bytes + buffer.size() * sizeof (buffer[0]);

        for (auto* record = bytes; record + sizeof (SYSTEM_PROCESS_INFORMATION) <= end;)
        {
            const auto& process = *reinterpret_cast<const SYSTEM_PROCESS_INFORMATION*> (record);

            if ((juce::int64) (ULONG_PTR) process.UniqueProcessId == pid)
            {
                // A process without threads has ended; its id stays taken while handles to it are open.
                if (process.NumberOfThreads == 0)
                    return ProcessStatus{};

                ProcessStatus status;
                status.exists = true;

                // The idle process has no creation time.
                if (process.CreateTime.QuadPart > 0)
                    status.startedAt = toWallClockSeconds ((juce::int64) process.CreateTime.QuadPart);

                return status;
            }

            if (process.NextEntryOffset == 0)
                break;

            record += process.NextEntryOffset;
        }

        return ProcessStatus{};
    }

    //==============================================================================
    std::optional<double> creationTime (HANDLE process)
    {
        FILETIME created{}, exited{}, kernel{}, user{};

        if (::GetProcessTimes (process, &created, &exited, &kernel, &user) == 0)
            return {};

        return toWallClockSeconds (created);
    }

    ProcessStatus inspectThroughHandle (HANDLE process)
    {
        ProcessStatus status;
        DWORD exitCode = 0;
        status.exists = ::GetExitCodeProcess (process, &exitCode) != 0 && exitCode == STILL_ACTIVE;

        if (status.exists)
            status.startedAt = creationTime (process);

        return status;
    }
} // namespace

juce::int64 currentProcessId() { return (juce::int64)::GetCurrentProcessId(); }

bool isPlausibleProcessId (juce::int64 pid)
{
    return pid > 0 && pid <= (juce::int64) std::numeric_limits<DWORD>::max();
}

ProcessStatus inspectProcess (juce::int64 pid)
{
    if (! isPlausibleProcessId (pid))
        return {};

    // Opening the process is cheap (reading the whole process list under Wine took about 1 ms);
    // this user's processes, ORVELA's windows among them, open.
    if (const auto process = ::OpenProcess (PROCESS_QUERY_LIMITED_INFORMATION, FALSE, (DWORD) pid))
    {
        const auto status = inspectThroughHandle (process);
        ::CloseHandle (process);
        return status;
    }

    if (::GetLastError() != ERROR_ACCESS_DENIED)
        return {};

    // Another user's, an elevated or a system process: the list tells when it started. Should the
    // list fail, the process runs with its start unknown, so a living writer never loses its claim.
    if (const auto listed = findInProcessList (pid))
        return *listed;

    return {true, std::nullopt};
}

std::optional<double> systemBootTime()
{
    // The tick count runs from the start of the system, sleep included.
    const auto sinceBootMs = (double) ::GetTickCount64();
    return ((double) juce::Time::currentTimeMillis() - sinceBootMs) / 1000.0;
}

} // namespace ORVELA
