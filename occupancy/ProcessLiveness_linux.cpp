#include "occupancy/ProcessLiveness.h"

#include <cerrno>
#include <csignal>
#include <fstream>
#include <limits>
#include <sstream>
#include <string>
#include <sys/types.h>
#include <unistd.h>

namespace ORVELA
{
namespace
{
    /** Field 22 of /proc/<pid>/stat: the start in clock ticks after boot. The fields are counted
        after the last ')', since the command name before it may hold spaces and parentheses. */
    std::optional<double> ticksAfterBoot (juce::int64 pid)
    {
        std::ifstream file ("/proc/" + std::to_string (pid) + "/stat");
        std::string line;

        if (! std::getline (file, line))
            return {};

        const auto nameEnd = line.rfind (')');

        if (nameEnd == std::string::npos)
            return {};

        std::istringstream fields (line.substr (nameEnd + 1));
        std::string field;

        for (auto number = 3; number < 22; ++number) // fields 3 (state) to 21
            if (! (fields >> field))
                return {};

        unsigned long long ticks = 0;

        if (! (fields >> ticks))
            return {};

        return (double) ticks;
    }

    /** A running process has the id; one we may not look at counts (it belongs to someone else). */
    bool processExists (juce::int64 pid)
    {
        // Signal 0 only asks; EPERM means the process exists but belongs to someone else.
        return ::kill ((pid_t) pid, 0) == 0 || errno == EPERM;
    }
} // namespace

juce::int64 currentProcessId() { return (juce::int64)::getpid(); }

bool isPlausibleProcessId (juce::int64 pid)
{
    return pid > 0 && pid <= (juce::int64) std::numeric_limits<pid_t>::max();
}

ProcessStatus inspectProcess (juce::int64 pid)
{
    ProcessStatus status;
    status.exists = isPlausibleProcessId (pid) && processExists (pid);

    if (! status.exists)
        return status;

    const auto ticks = ticksAfterBoot (pid);
    const auto ticksPerSecond = ::sysconf (_SC_CLK_TCK);
    const auto boot = systemBootTime();

    if (ticks.has_value() && ticksPerSecond > 0 && boot.has_value())
        status.startedAt = *boot + *ticks / (double) ticksPerSecond;

    return status;
}

std::optional<double> systemBootTime()
{
    std::ifstream file ("/proc/stat");
    std::string key;

    while (file >> key)
    {
        if (key == "btime")
        {
            long long seconds = 0;

            if (file >> seconds)
                return (double) seconds;

            return {};
        }

        file.ignore (std::numeric_limits<std::streamsize>::max(), '\n');
    }

    return {};
}

} // namespace ORVELA
