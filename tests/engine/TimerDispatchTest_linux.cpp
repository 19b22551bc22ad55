// The engine and the content poll through juce::Timer, which our JUCE runs from the message loop
// itself (a timerfd in its poll() set). The schedule's arithmetic is tested with a stepped clock
// in TimerScheduleTest_linux.cpp; this smoke test drives real timers through the real message
// loop and measures only what a loaded machine cannot spoil: how often the thread sleeps.
#include "support/MessageLoop.h"

#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

#include <functional>

#include <sys/resource.h>

namespace ORVELA
{
namespace
{
    struct CountingTimer final : juce::Timer
    {
        int calls = 0;
        void timerCallback() override { ++calls; }
    };

    /** The times this thread has gone to sleep and been woken again. */
    long wakeUpsOfThisThread()
    {
        rusage usage{};
        getrusage (RUSAGE_THREAD, &usage);
        return usage.ru_nvcsw;
    }

    /** Runs the message loop until done() holds; the running timers wake it. */
    void runMessageLoopUntil (const std::function<bool()>& done)
    {
        const auto giveUpAt = juce::Time::getMillisecondCounter() + 20000;

        while (! done() && juce::Time::getMillisecondCounter() < giveUpAt)
            juce::detail::dispatchNextMessageOnSystemQueue (false);
    }
} // namespace

TEST (TimerDispatchTest, TwoTimersThatShareWakeUpsWakeTheThreadOnceAPeriod)
{
    CountingTimer first, second;
    first.setSharesWakeUps (true);
    second.setSharesWakeUps (true);
    first.startTimer (100);
    second.startTimer (100);
    runMessageLoopUntil ([&] { return second.calls >= 2; });

    const auto wakeUpsBefore = wakeUpsOfThisThread();
    const auto callsBefore = second.calls;
    runMessageLoopUntil ([&] { return second.calls >= callsBefore + 10; });
    const auto wakeUps = wakeUpsOfThisThread() - wakeUpsBefore;

    EXPECT_EQ (second.calls, callsBefore + 10);
    EXPECT_NEAR (first.calls, second.calls, 1);
    EXPECT_LE (wakeUps, 15) << "10 periods; a wake-up for each timer would be 20";
}

} // namespace ORVELA
