#include "persistence/FileChangeCheck.h"

namespace ORVELA
{

FileChangeCheck::FileChangeCheck (WallClock clock)
    : wallClock (clock ? std::move (clock) : WallClock (wallClockNanoseconds))
{
}

bool FileChangeCheck::isUnchanged (const juce::File& file) const { return settled && fileStatusOf (file) == status; }

void FileChangeCheck::remember (const juce::File& file)
{
    status = fileStatusOf (file);

    // Times at or after the moment of looking (a clock that stepped back) never settle. A file
    // system that keeps whole seconds only (no fraction in the time) needs a longer wait.
    const auto keepsWholeSeconds = status.modifiedNs % 1'000'000'000 == 0;
    const auto settledBefore =
        wallClock() - (keepsWholeSeconds ? settledAfterNanosecondsInWholeSeconds : settledAfterNanoseconds);
    settled = ! status.exists || (status.modifiedNs < settledBefore && status.changedNs < settledBefore);
}

} // namespace ORVELA
