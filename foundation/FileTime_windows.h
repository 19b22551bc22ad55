#pragma once

#include <juce_core/juce_core.h>

#include <windows.h>

namespace ORVELA
{

/** Windows counts times (FILETIME, and the 64-bit times of its native API) in 100-nanosecond
    steps since 1601-01-01 UTC; these turn them into the wall clock's 1970-based times. */
constexpr juce::int64 fileTimeStepsFrom1601To1970 = 116444736000000000LL;

inline juce::int64 nanosecondsSince1970 (juce::int64 stepsSince1601)
{
    return (stepsSince1601 - fileTimeStepsFrom1601To1970) * 100;
}

inline juce::int64 nanosecondsSince1970 (const FILETIME& time)
{
    return nanosecondsSince1970 ((juce::int64) (((juce::uint64) time.dwHighDateTime << 32) | time.dwLowDateTime));
}

} // namespace ORVELA
