#include "occupancy/ProcessLiveness.h"

namespace ORVELA
{

bool isClaimWriter (juce::int64 pid, const ProcessStatus& status, double claimWrittenAt, std::optional<double> bootTime)
{
    if (! isPlausibleProcessId (pid) || ! status.exists)
        return false;

    // Whatever runs now started after the last boot, so it cannot have written an older claim.
    if (bootTime.has_value() && claimWrittenAt < *bootTime - bootTimeToleranceSeconds)
        return false;

    // The id was handed on: the process running under it now started after the claim was written.
    if (status.startedAt.has_value())
        return *status.startedAt <= claimWrittenAt + startTimeToleranceSeconds;

    return true;
}

bool claimWriterRuns (juce::int64 pid, double claimWrittenAt)
{
    if (! isPlausibleProcessId (pid))
        return false;

    return isClaimWriter (pid, inspectProcess (pid), claimWrittenAt, systemBootTime());
}

} // namespace ORVELA
