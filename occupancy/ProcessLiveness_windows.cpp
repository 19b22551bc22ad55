#include "occupancy/ProcessLiveness.h"

#include <limits>
#include <windows.h>

namespace ORVELA
{
namespace
{
    /** A FILETIME (100-nanosecond steps since 1601-01-01 UTC) in wall-clock seconds. */
    double toWallClockSeconds (const FILETIME& time)
    {
        constexpr juce::uint64 stepsFrom1601To1970 = 116444736000000000ULL;
        const auto steps = ((juce::uint64) time.dwHighDateTime << 32) | (juce::uint64) time.dwLowDateTime;
        return ((double) steps - (double) stepsFrom1601To1970) / 1.0e7;
    }

    std::optional<double> creationTime (HANDLE process)
    {
        FILETIME created{}, exited{}, kernel{}, user{};

        if (::GetProcessTimes (process, &created, &exited, &kernel, &user) == 0)
            return {};

        return toWallClockSeconds (created);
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

    const auto process = ::OpenProcess (PROCESS_QUERY_LIMITED_INFORMATION, FALSE, (DWORD) pid);

    // Access denied means the process exists but belongs to someone else (or to the system);
    // its start time stays unknown.
    if (process == nullptr)
        return {::GetLastError() == ERROR_ACCESS_DENIED, std::nullopt};

    ProcessStatus status;
    DWORD exitCode = 0;
    status.exists = ::GetExitCodeProcess (process, &exitCode) != 0 && exitCode == STILL_ACTIVE;

    if (status.exists)
        status.startedAt = creationTime (process);

    ::CloseHandle (process);
    return status;
}

std::optional<double> systemBootTime()
{
    // The tick count runs from the start of the system, sleep included.
    const auto sinceBootMs = (double) ::GetTickCount64();
    return ((double) juce::Time::currentTimeMillis() - sinceBootMs) / 1000.0;
}

} // namespace ORVELA
