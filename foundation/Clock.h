#pragma once

#include <juce_core/juce_core.h>

namespace ORVELA
{

/** The two time sources of the program, behind one seam so tests can step time.
    Local timing (delays, animations, polls) uses the millisecond counter; every time shared
    with other processes, and the countdown's end time, uses the wall clock. */
class Clock
{
public:
    virtual ~Clock() = default;

    /** Monotonic milliseconds, as juce::Time::getMillisecondCounterHiRes(). */
    virtual double millisecondCounter() const = 0;

    /** Whole milliseconds since 1970-01-01 UTC. */
    virtual juce::int64 wallClockMillis() const = 0;

    /** Wall-clock seconds as written into shared files: whole milliseconds / 1000. */
    double wallClockSeconds() const { return (double) wallClockMillis() / 1000.0; }
};

/** The real clock. */
class SystemClock final : public Clock
{
public:
    double millisecondCounter() const override { return juce::Time::getMillisecondCounterHiRes(); }
    juce::int64 wallClockMillis() const override { return juce::Time::currentTimeMillis(); }

    /** One shared instance for code that is not given a clock. */
    static Clock& instance()
    {
        static SystemClock clock;
        return clock;
    }
};

} // namespace ORVELA
