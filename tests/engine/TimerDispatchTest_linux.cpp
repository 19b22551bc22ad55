// The engine and the content poll through juce::Timer, which our JUCE runs from the message
// loop itself: these tests drive real timers through the real message loop, in real time.
#include "support/MessageLoop.h"

#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <thread>

#include <sys/resource.h>
#include <vector>

namespace ORVELA
{
namespace
{
    double nowMs() { return juce::Time::getMillisecondCounterHiRes(); }

    /** A timer that records when it is called and runs an optional action each time. */
    struct RecordingTimer final : juce::Timer
    {
        std::vector<double> calls;
        std::function<void (int call)> action;

        void timerCallback() override
        {
            calls.push_back (nowMs());

            if (action)
                action ((int) calls.size());
        }
    };

    /** The times this thread has gone to sleep and been woken again. */
    long wakeUpsOfThisThread()
    {
        rusage usage{};
        getrusage (RUSAGE_THREAD, &usage);
        return usage.ru_nvcsw;
    }

    /** Busy for a while without sleeping, as a callback that paints is. */
    void keepBusyFor (double milliseconds)
    {
        for (const auto until = nowMs() + milliseconds; nowMs() < until;)
        {
        }
    }

    /** Runs the message loop until done() holds; the running timers wake it. */
    void runMessageLoopUntil (const std::function<bool()>& done)
    {
        const auto deadline = nowMs() + 5000.0;

        while (! done() && nowMs() < deadline)
            juce::detail::dispatchNextMessageOnSystemQueue (false);
    }
} // namespace

TEST (TimerDispatchTest, ASlowCallbackDoesNotDelayTheNextTimer)
{
    // Two timers fall due in the same round, and the first one's callback takes 90 ms (under the
    // 100 ms after which a round gives way to other messages). The first timer is called again
    // one period after its first call; late by the slow callback it would come after 390 ms.
    // The shortest of three tries counts: a loaded machine may make one or two of them late.
    auto shortestPeriod = 1.0e9;

    for (int attempt = 0; attempt < 3; ++attempt)
    {
        RecordingTimer slow, other;
        slow.action = [] (int call)
        {
            if (call == 1)
                std::this_thread::sleep_for (std::chrono::milliseconds (90));
        };
        slow.setSharesWakeUps (true);
        other.setSharesWakeUps (true);
        slow.startTimer (300);
        other.startTimer (300);

        runMessageLoopUntil ([&] { return slow.calls.size() >= 2; });

        ASSERT_GE (slow.calls.size(), 2u);
        ASSERT_GE (other.calls.size(), 1u);
        EXPECT_LT (other.calls[0] - slow.calls[0], 150.0)
            << "the other timer ran in the same round, after the slow one";
        shortestPeriod = std::min (shortestPeriod, slow.calls[1] - slow.calls[0]);
    }

    EXPECT_LT (shortestPeriod, 345.0) << "one period is 300 ms";
}

TEST (TimerDispatchTest, TimersOfOnePeriodThatShareWakeUpsAreCalledTogether)
{
    RecordingTimer first, joining, alone;
    first.setSharesWakeUps (true);
    joining.setSharesWakeUps (true);
    first.startTimer (300);

    // Started 100 ms later, the joining timer is not called before its interval: it first comes
    // with the first timer's second call, 500 ms on, and from then on with each of its calls. A
    // timer that does not share wake-ups keeps its own beat.
    std::this_thread::sleep_for (std::chrono::milliseconds (100));
    const auto joinedAt = nowMs();
    joining.startTimer (300);
    alone.startTimer (300);

    runMessageLoopUntil ([&] { return joining.calls.size() >= 3 && first.calls.size() >= 4; });

    ASSERT_GE (joining.calls.size(), 3u);
    ASSERT_GE (first.calls.size(), 4u);
    EXPECT_GE (joining.calls[0] - joinedAt, 299.0) << "never sooner than its interval";

    for (size_t i = 0; i < 3; ++i)
        EXPECT_NEAR (joining.calls[i], first.calls[i + 1], 20.0) << "call " << i << " falls in the same round";

    ASSERT_GE (alone.calls.size(), 1u);
    EXPECT_GE (alone.calls[0] - joinedAt, 299.0);
    EXPECT_GT (std::abs (alone.calls[0] - first.calls[1]), 60.0) << "a timer that does not share keeps its own beat";
}

TEST (TimerDispatchTest, TimersThatShareWakeUpsStayTogetherWhenACallbackStartsATimer)
{
    // Once, the first timer's callback is busy for 3 ms and then starts a third timer, as a
    // callback that paints and then starts JUCE's repaint timer is. The second timer, called after
    // it in the same round, still falls due with it from then on, so the thread wakes once a
    // period; counted from after those 3 ms, it would wake the thread a second time each period.
    RecordingTimer busy, other, started;
    busy.action = [&] (int call)
    {
        if (call == 1)
        {
            keepBusyFor (3.0);
            started.startTimer (1000);
        }
    };
    busy.setSharesWakeUps (true);
    other.setSharesWakeUps (true);
    busy.startTimer (100);
    other.startTimer (100);
    runMessageLoopUntil ([&] { return other.calls.size() >= 2; });

    const auto wakeUpsBefore = wakeUpsOfThisThread();
    runMessageLoopUntil ([&] { return other.calls.size() >= 12; });
    const auto wakeUps = wakeUpsOfThisThread() - wakeUpsBefore;

    EXPECT_EQ (busy.calls.size(), other.calls.size());
    EXPECT_LE (wakeUps, 13) << "10 periods";
}

TEST (TimerDispatchTest, TimersThatShareWakeUpsComeTogetherAfterAStartThatKeptTheLoopBusy)
{
    // The first timer falls due while the program is still busy starting (no message loop yet);
    // the second, started after that, cannot join a call that is overdue. Within a period or two
    // they are called in the same rounds all the same, and the thread wakes once a period.
    RecordingTimer early, late;
    early.setSharesWakeUps (true);
    late.setSharesWakeUps (true);
    early.startTimer (100);
    keepBusyFor (130.0);
    late.startTimer (100);
    runMessageLoopUntil ([&] { return late.calls.size() >= 3; });

    const auto wakeUpsBefore = wakeUpsOfThisThread();
    const auto callsBefore = late.calls.size();
    runMessageLoopUntil ([&] { return late.calls.size() >= callsBefore + 10; });
    const auto wakeUps = wakeUpsOfThisThread() - wakeUpsBefore;

    EXPECT_LE (wakeUps, 13) << "10 periods";
}

} // namespace ORVELA
