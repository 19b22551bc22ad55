#pragma once

#include <juce_core/juce_core.h>

#include <functional>

namespace ORVELA
{

/** Answers whether a process id (as read from a shared file) belongs to a running process. */
using ProcessLiveness = std::function<bool (juce::int64 pid)>;

/** The id of this process. */
juce::int64 currentProcessId();

/** True when pid fits the platform's process id type, is above 0, and names a running process;
    a process we may not look at counts as running (it belongs to another user). On Linux the
    signal-0 test asks, on Windows OpenProcess and GetExitCodeProcess. */
bool processExists (juce::int64 pid);

/** True when pid is a number a liveness test may be asked about: above 0 and within the
    platform's process id type. Other ids belong to no process. */
bool isPlausibleProcessId (juce::int64 pid);

} // namespace ORVELA
