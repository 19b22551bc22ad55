#pragma once

#include "foundation/Clock.h"

namespace ORVELA::test
{

/** A clock that moves only when a test steps it. Both time sources move together. */
class ManualClock final : public Clock
{
public:
    double millisecondCounter() const override { return counterMs; }
    juce::int64 wallClockMillis() const override { return wallMs; }

    void advance (double milliseconds)
    {
        counterMs += milliseconds;
        wallMs += (juce::int64) milliseconds;
    }

    double counterMs = 1000000.0;
    juce::int64 wallMs = 1765800000000; // December 2025
};

} // namespace ORVELA::test
