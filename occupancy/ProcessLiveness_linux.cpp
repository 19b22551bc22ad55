#include "occupancy/ProcessLiveness.h"

#include <cerrno>
#include <csignal>
#include <ctime>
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
    /** What /proc/<pid>/stat tells: field 3, the state, and field 22, the start in clock ticks
        after boot. */
    struct StatFields
    {
        char state = '?';
        unsigned long long startTicks = 0;
    };

    /** The fields are counted after the last ')', since the command name before it may hold spaces
        and parentheses. */
    std::optional<StatFields> readStat (juce::int64 pid)
    {
        std::ifstream file ("/proc/" + std::to_string (pid) + "/stat");
        std::string line;

        if (! std::getline (file, line))
            return {};

        const auto nameEnd = line.rfind (')');

        if (nameEnd == std::string::npos)
            return {};

        std::istringstream fields (line.substr (nameEnd + 1));
        StatFields stat;
        std::string field;

        if (! (fields >> stat.state))
            return {};

        for (auto number = 4; number < 22; ++number)
            if (! (fields >> field))
                return {};

        if (! (fields >> stat.startTicks))
            return {};

        return stat;
    }

    /** A zombie (Z) has ended and only waits for its parent to collect it; a dead one (X, or x on
        older kernels) is going. Either still holds its id, but writes no claim any more. (A process
        whose first thread alone has ended reads Z too; a window's first thread is its message
        thread, which lives as long as the window.) */
    bool hasEnded (char state) { return state == 'Z' || state == 'X' || state == 'x'; }

    /** A process has the id; one we may not signal counts (it belongs to someone else). */
    bool processExists (juce::int64 pid)
    {
        // Signal 0 only asks; EPERM means the process exists but belongs to someone else.
        return ::kill ((pid_t) pid, 0) == 0 || errno == EPERM;
    }

    std::optional<double> clockSeconds (clockid_t clock)
    {
        timespec time{};

        if (::clock_gettime (clock, &time) != 0)
            return {};

        return (double) time.tv_sec + (double) time.tv_nsec / 1.0e9;
    }

    /** The real-time clock minus the boot-time clock: the moment of boot on the wall clock as it
        reads now, which is what "btime" of /proc/stat gives in whole seconds. The boot-time clock
        counts time asleep, as the start times of /proc/<pid>/stat do. The two clocks are read one
        after the other, so the real-time clock is read on both sides and the closest of a few
        tries is kept: a preemption between the reads would otherwise shift the result. */
    std::optional<double> bootTimeFromClocks()
    {
        std::optional<double> boot;
        auto narrowest = std::numeric_limits<double>::max();

        for (auto attempt = 0; attempt < 3; ++attempt)
        {
            const auto before = clockSeconds (CLOCK_REALTIME);
            const auto sinceBoot = clockSeconds (CLOCK_BOOTTIME);
            const auto after = clockSeconds (CLOCK_REALTIME);

            if (! before || ! sinceBoot || ! after)
                return {};

            if (*after - *before < narrowest)
            {
                narrowest = *after - *before;
                boot = (*before + *after) / 2.0 - *sinceBoot;
            }
        }

        return boot;
    }

    /** "btime" of /proc/stat: the same moment in whole seconds, up to a second early. */
    std::optional<double> bootTimeFromProcStat()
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
} // namespace

juce::int64 currentProcessId() { return (juce::int64)::getpid(); }

bool isPlausibleProcessId (juce::int64 pid)
{
    return pid > 0 && pid <= (juce::int64) std::numeric_limits<pid_t>::max();
}

ProcessStatus inspectProcess (juce::int64 pid)
{
    if (! isPlausibleProcessId (pid) || ! processExists (pid))
        return {};

    // Without /proc/<pid> (hidden from other users, say) the process runs with its start unknown.
    const auto stat = readStat (pid);

    if (stat.has_value() && hasEnded (stat->state))
        return {};

    ProcessStatus status;
    status.exists = true;

    const auto ticksPerSecond = ::sysconf (_SC_CLK_TCK);
    const auto boot = systemBootTime();

    if (stat.has_value() && ticksPerSecond > 0 && boot.has_value())
        status.startedAt = *boot + (double) stat->startTicks / (double) ticksPerSecond;

    return status;
}

std::optional<double> systemBootTime()
{
    // Read afresh each time, not kept: a boot time kept from an earlier read stays in the wall
    // clock as it read then, while claims and now follow every later step of the wall clock.
    if (const auto boot = bootTimeFromClocks())
        return boot;

    return bootTimeFromProcStat();
}

} // namespace ORVELA
