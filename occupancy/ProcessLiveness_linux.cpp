#include "occupancy/ProcessLiveness.h"

#include <cerrno>
#include <csignal>
#include <limits>
#include <sys/types.h>
#include <unistd.h>

namespace ORVELA
{

juce::int64 currentProcessId() { return (juce::int64)::getpid(); }

bool isPlausibleProcessId (juce::int64 pid)
{
    return pid > 0 && pid <= (juce::int64) std::numeric_limits<pid_t>::max();
}

bool processExists (juce::int64 pid)
{
    if (! isPlausibleProcessId (pid))
        return false;

    // Signal 0 only asks; EPERM means the process exists but belongs to someone else.
    return ::kill ((pid_t) pid, 0) == 0 || errno == EPERM;
}

} // namespace ORVELA
