#include "occupancy/ProcessLiveness.h"

#include <limits>
#include <windows.h>

namespace ORVELA
{

juce::int64 currentProcessId() { return (juce::int64)::GetCurrentProcessId(); }

bool isPlausibleProcessId (juce::int64 pid)
{
    return pid > 0 && pid <= (juce::int64) std::numeric_limits<DWORD>::max();
}

bool processExists (juce::int64 pid)
{
    if (! isPlausibleProcessId (pid))
        return false;

    const auto process = ::OpenProcess (PROCESS_QUERY_LIMITED_INFORMATION, FALSE, (DWORD) pid);

    // Access denied means the process exists but belongs to someone else (or to the system).
    if (process == nullptr)
        return ::GetLastError() == ERROR_ACCESS_DENIED;

    DWORD exitCode = 0;
    const auto running = ::GetExitCodeProcess (process, &exitCode) != 0 && exitCode == STILL_ACTIVE;
    ::CloseHandle (process);
    return running;
}

} // namespace ORVELA
