// Every juce::Timer in the program runs when our JUCE's TimerSchedule says so (on Linux the message
// loop waits for it through a timerfd). These tests drive the schedule as the message loop does,
// with a clock they step: a loop that wakes exactly when the schedule asks, callbacks that take
// their time and start or stop timers.
#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

#include <algorithm>
#include <functional>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <vector>

namespace ORVELA
{
namespace
{
    using Schedule = juce::TimerSchedule<int>;
    using juce::int64;

    constexpr int64 joiningAllowance = Schedule::joiningAllowanceMs;

    /** A message loop with a stepped clock around a schedule: it sleeps until the schedule's
        wake-up time, then runs a round of callbacks, each of which may keep it busy and start or
        stop timers. It records every call, round and sleep. */
    class SteppedLoop
    {
    public:
        struct Call
        {
            int timer;
            int64 at, due;
            size_t round;
        };

        struct Round
        {
            int64 start, end;
        };

        /** A start (or restart) or a stop of a timer, in the order of the calls. */
        struct Change
        {
            int timer;
            int64 at;
            int periodMs; // 0: stopped
            bool shares;
            size_t callsBefore;
        };

        Schedule schedule;
        int64 now = 1000000;
        std::vector<Call> calls;
        std::vector<Round> rounds;
        std::vector<Round> sleeps;
        std::vector<Change> changes;
        std::function<void (SteppedLoop&, int timer)> callback;

        void start (int timer, int periodMs, bool shares = true)
        {
            schedule.start (timer, periodMs, shares, now);
            changes.push_back ({timer, now, periodMs, shares, calls.size()});
        }

        void stop (int timer)
        {
            schedule.stop (timer);
            changes.push_back ({timer, now, 0, false, calls.size()});
        }

        void keepBusy (int64 milliseconds) { now += milliseconds; }

        void runUntil (int64 end)
        {
            for (;;)
            {
                const auto wakeUp = std::max (now, schedule.getWakeUpTime().value_or (end));

                if (wakeUp >= end)
                {
                    sleepUntil (end);
                    return;
                }

                sleepUntil (wakeUp);
                runRound();
            }
        }

        void runFor (int64 milliseconds) { runUntil (now + milliseconds); }

        std::vector<int64> callTimesOf (int timer) const
        {
            std::vector<int64> times;

            for (auto& call : calls)
                if (call.timer == timer)
                    times.push_back (call.at);

            return times;
        }

        std::vector<size_t> roundsOf (int timer) const
        {
            std::vector<size_t> result;

            for (auto& call : calls)
                if (call.timer == timer)
                    result.push_back (call.round);

            return result;
        }

        /** The milliseconds the loop slept between from and to. */
        int64 sleptBetween (int64 from, int64 to) const
        {
            int64 total = 0;

            for (auto& sleep : sleeps)
                total += std::max ((int64) 0, std::min (to, sleep.end) - std::max (from, sleep.start));

            return total;
        }

    private:
        void sleepUntil (int64 time)
        {
            if (time > now)
                sleeps.push_back ({now, time});

            now = std::max (now, time);
        }

        void runRound()
        {
            const auto outer = schedule.beginRound (now);
            const auto round = rounds.size();
            rounds.push_back ({now, now});

            // Callbacks that take no time do not move the clock towards the round limit: a schedule
            // that called timers again and again would never end the round.
            for (int callsInRound = 0; callsInRound < 1000; ++callsInRound)
            {
                const auto call = schedule.takeNextCall (now);

                if (! call)
                    break;

                calls.push_back ({call->timer, now, call->due, round});

                if (callback)
                    callback (*this, call->timer);
            }

            schedule.endRound (outer);
            rounds[round].end = now;
        }
    };

    /** Whether some timer is called twice in one round. */
    ::testing::AssertionResult eachTimerOncePerRound (const SteppedLoop& loop)
    {
        std::set<std::pair<int, size_t>> seen;

        for (auto& call : loop.calls)
            if (! seen.insert ({call.timer, call.round}).second)
                return ::testing::AssertionFailure()
                       << "timer " << call.timer << " called twice in the round at " << loop.rounds[call.round].start;

        return ::testing::AssertionSuccess();
    }

    /** Replays a loop's record and checks, independently of the schedule's own due times, that
        every timer is called when it may be: a timer that does not share wake-ups one period after
        its start or its last round's start, never sooner, and never while the loop sleeps; a timer
        that shares them may come sooner (by the joining allowance, or with another timer of its
        period that shares them and is called or due then); and timers of one period that share
        wake-ups are called in the same rounds. Rounds that run past the round limit are cut off,
        which may part such timers (and leave one due with another's call without it) for up to
        two periods. */
    ::testing::AssertionResult keepsThePromises (const SteppedLoop& loop)
    {
        struct TimerState
        {
            int periodMs = 0;
            bool shares = false;
            int64 allowedFrom = 0;
            int64 lastChange = 0;
        };

        std::map<int, TimerState> timers;
        size_t nextChange = 0;
        std::vector<int64> cutRoundEnds;

        const auto applyChangesBefore = [&] (size_t callIndex)
        {
            for (; nextChange < loop.changes.size() && loop.changes[nextChange].callsBefore <= callIndex; ++nextChange)
            {
                auto& change = loop.changes[nextChange];

                if (change.periodMs == 0)
                    timers.erase (change.timer);
                else
                    timers[change.timer] = {change.periodMs, change.shares, change.at + change.periodMs, change.at};
            }
        };

        for (size_t first = 0; first < loop.calls.size();)
        {
            const auto roundIndex = loop.calls[first].round;
            const auto& round = loop.rounds[roundIndex];
            auto last = first;

            while (last < loop.calls.size() && loop.calls[last].round == roundIndex)
                ++last;

            applyChangesBefore (first);
            const auto timersAtStart = timers;

            if (round.end - round.start > Schedule::roundLimitMs)
                cutRoundEnds.push_back (round.end);

            const auto soonAfterACut = [&] (int periodMs)
            {
                return std::any_of (cutRoundEnds.begin(), cutRoundEnds.end(),
                                    [&] (int64 end) { return round.start - end <= 2 * periodMs; });
            };

            struct CallInRound
            {
                int timer, periodMs;
                bool shares, early, withADuePartner;
            };

            std::vector<CallInRound> callsInRound;

            for (auto i = first; i < last; ++i)
            {
                applyChangesBefore (i);
                auto& call = loop.calls[i];
                const auto found = timers.find (call.timer);

                if (found == timers.end())
                    return ::testing::AssertionFailure() << "timer " << call.timer << " called while stopped";

                auto& timer = found->second;
                const auto slack = timer.shares ? joiningAllowance : 0;

                if (loop.sleptBetween (timer.allowedFrom, call.at) > 0)
                    return ::testing::AssertionFailure() << "timer " << call.timer << " called at " << call.at
                                                         << ", the loop slept after " << timer.allowedFrom;

                // A partner due too, though it may be stopped before its own call.
                const auto withADuePartner =
                    std::any_of (timers.begin(), timers.end(),
                                 [&] (auto& other)
                                 {
                                     return other.first != call.timer && other.second.shares &&
                                            other.second.periodMs == timer.periodMs &&
                                            other.second.allowedFrom <= call.at + joiningAllowance;
                                 });

                callsInRound.push_back (
                    {call.timer, timer.periodMs, timer.shares, call.at < timer.allowedFrom - slack, withADuePartner});
                timer.allowedFrom = round.start + timer.periodMs;
            }

            for (auto& call : callsInRound)
            {
                const auto joinsAnother = std::any_of (callsInRound.begin(), callsInRound.end(),
                                                       [&] (auto& other) {
                                                           return other.timer != call.timer && other.shares &&
                                                                  other.periodMs == call.periodMs;
                                                       });

                if (call.early &&
                    ! (call.shares && (joinsAnother || call.withADuePartner || soonAfterACut (call.periodMs))))
                    return ::testing::AssertionFailure()
                           << "timer " << call.timer << " called too soon, in the round at " << round.start;
            }

            // Timers of one period that share wake-ups and ran unchanged through the round (and up
            // to the next one).
            applyChangesBefore (last);

            for (auto& [id, timer] : timersAtStart)
            {
                const auto calledInRound = std::any_of (callsInRound.begin(), callsInRound.end(),
                                                        [&, id = id] (auto& c) { return c.timer == id; });
                const auto periodCalled =
                    std::any_of (callsInRound.begin(), callsInRound.end(),
                                 [&] (auto& c) { return c.shares && c.periodMs == timer.periodMs; });
                const auto now = timers.find (id);
                const auto unchanged = now != timers.end() && now->second.lastChange == timer.lastChange;

                if (timer.shares && periodCalled && unchanged && ! calledInRound && ! soonAfterACut (timer.periodMs))
                    return ::testing::AssertionFailure() << "timer " << id << " missed the round at " << round.start
                                                         << " of the other timers of its period";
            }

            first = last;
        }

        applyChangesBefore (loop.calls.size());

        for (auto& [id, timer] : timers)
            if (loop.sleptBetween (timer.allowedFrom, loop.now) > 0)
                return ::testing::AssertionFailure() << "timer " << id << " not called since " << timer.allowedFrom;

        return ::testing::AssertionSuccess();
    }
} // namespace

// A round that outlasts the period minus the joining allowance (a slow paint), but not the round
// limit: the timers called in it are due again before it ends, and wait for the next round all
// the same.
TEST (TimerScheduleTest, ATimerIsCalledOnceInARoundThatOutlastsItsPeriod)
{
    for (const int64 busyMs : {10, 56, 58, 59, 60, 75, 95})
    {
        SteppedLoop loop;
        loop.callback = [&] (SteppedLoop& l, int timer)
        {
            if (timer == 1 && l.callTimesOf (1).size() == 1)
                l.keepBusy (busyMs);
        };
        loop.start (1, 60);
        loop.start (2, 60);
        loop.start (3, 60, false);
        loop.runFor (1000);

        EXPECT_TRUE (eachTimerOncePerRound (loop)) << "the first callback keeps the loop busy for " << busyMs << " ms";
        EXPECT_EQ (loop.roundsOf (1), loop.roundsOf (2)) << busyMs << " ms";
    }
}

// A sharing timer started beside a running one of its period comes with that one's next call,
// however soon; a timer that does not share comes one interval after its start.
TEST (TimerScheduleTest, ASharingTimerStartedBesideAnotherComesWithItsNextCall)
{
    struct Case
    {
        int64 startedAfterMs;
        bool shares;
        int64 firstCallAfterStartMs;
    };

    // The running timer is called 250, 500, 750 ms after its own start.
    for (const auto& c : {Case{1, true, 249}, Case{100, true, 150}, Case{249, true, 1}, Case{250, true, 0},
                          Case{400, true, 100}, Case{100, false, 250}, Case{249, false, 250}})
    {
        SteppedLoop loop;
        loop.start (1, 250);
        loop.runFor (c.startedAfterMs);
        const auto startedAt = loop.now;
        loop.start (2, 250, c.shares);
        loop.runFor (1000);

        const auto calls = loop.callTimesOf (2);
        ASSERT_FALSE (calls.empty());
        EXPECT_EQ (calls.front() - startedAt, c.firstCallAfterStartMs) << "started " << c.startedAfterMs << " ms on";

        if (c.shares)
        {
            const auto roundsOfFirst = loop.roundsOf (1);
            for (auto round : loop.roundsOf (2))
                EXPECT_NE (std::find (roundsOfFirst.begin(), roundsOfFirst.end(), round), roundsOfFirst.end())
                    << "started " << c.startedAfterMs << " ms on, called in a round without the other";
        }
    }
}

// The engine restarts its timer when the window turns full-size again: beside the content's
// timer it keeps its phase, wherever the restart comes from.
TEST (TimerScheduleTest, RestartingASharingTimerKeepsItsPhase)
{
    enum class From
    {
        outsideRounds,
        itsOwnCallback,
        theOthersCallback
    };

    for (const auto from : {From::outsideRounds, From::itsOwnCallback, From::theOthersCallback})
    {
        SteppedLoop loop;
        loop.callback = [&] (SteppedLoop& l, int timer)
        {
            const auto restarter = from == From::itsOwnCallback ? 1 : 2;

            if (from != From::outsideRounds && timer == restarter && l.callTimesOf (timer).size() == 2)
                l.start (1, 250);
        };
        loop.start (1, 250);
        loop.start (2, 250);
        loop.runFor (610);

        if (from == From::outsideRounds)
            loop.start (1, 250);

        loop.runFor (1000);

        EXPECT_EQ (loop.callTimesOf (2), (std::vector<int64>{1000250, 1000500, 1000750, 1001000, 1001250, 1001500}));
        EXPECT_TRUE (eachTimerOncePerRound (loop));

        const auto callsOfRestarted = loop.callTimesOf (1);
        EXPECT_NE (std::find (callsOfRestarted.begin(), callsOfRestarted.end(), 1000750), callsOfRestarted.end())
            << "restarted from " << (int) from << ", it comes with the other's next call";

        for (auto at : callsOfRestarted)
            EXPECT_EQ (at % 250, 0) << "restarted from " << (int) from;
    }
}

// Timers of one period started apart wake the program once a period.
TEST (TimerScheduleTest, SharingTimersOfOnePeriodWakeTheLoopOnceAPeriod)
{
    SteppedLoop loop;
    loop.start (1, 250);
    loop.runFor (70);
    loop.start (2, 250);
    loop.runFor (110);
    loop.start (3, 250);
    loop.start (4, 1000, false);
    loop.runFor (10000 - 180);

    // From 250 ms on, every 250 ms until 10 s; the timer that does not share keeps its own beat.
    EXPECT_EQ (loop.roundsOf (1).size(), 39u);
    EXPECT_EQ (loop.roundsOf (2), loop.roundsOf (1));
    EXPECT_EQ (loop.roundsOf (3), loop.roundsOf (1));
    EXPECT_EQ (loop.rounds.size(), 39u + 9u);
}

// Generated schedules: sharing and non-sharing timers of several periods, callbacks that are
// sometimes slow and that start, restart and stop timers, starts and stops between rounds. The
// loop wakes exactly when the schedule asks; the schedule's promises hold on every one.
TEST (TimerScheduleTest, GeneratedSchedulesKeepTheSchedulersPromises)
{
    constexpr int numTimers = 7;
    const int periods[] = {16, 33, 100, 250, 250, 1000};

    for (unsigned seed = 1; seed <= 300; ++seed)
    {
        SCOPED_TRACE ("seed " + std::to_string (seed));
        std::mt19937 random (seed);
        const auto chance = [&] (double p) { return std::uniform_real_distribution<> (0.0, 1.0) (random) < p; };
        const auto pick = [&] (int count) { return std::uniform_int_distribution<> (0, count - 1) (random); };

        bool shares[numTimers];
        for (auto& s : shares)
            s = chance (0.6);

        SteppedLoop loop;
        const auto startOrRestart = [&] (SteppedLoop& l, int timer)
        { l.start (timer, periods[pick ((int) std::size (periods))], shares[timer]); };

        loop.callback = [&] (SteppedLoop& l, int)
        {
            if (chance (0.03))
                l.keepBusy (40 + pick (260));
            else if (chance (0.15))
                l.keepBusy (3 + pick (28));
            else
                l.keepBusy (pick (3));

            if (chance (0.05))
                startOrRestart (l, pick (numTimers));
            else if (chance (0.02))
                l.stop (pick (numTimers));
        };

        for (int timer = 0; timer < numTimers; ++timer)
            if (chance (0.7))
                startOrRestart (loop, timer);

        const auto end = loop.now + 20000;

        while (loop.now < end)
        {
            loop.runFor (1 + pick (900));

            if (chance (0.5))
                startOrRestart (loop, pick (numTimers));
            else if (chance (0.2))
                loop.stop (pick (numTimers));
        }

        ASSERT_TRUE (eachTimerOncePerRound (loop));
        ASSERT_TRUE (keepsThePromises (loop));

        for (auto& call : loop.calls)
        {
            ASSERT_GE (call.at, call.due - joiningAllowance) << "timer " << call.timer << " called before it was due";
            ASSERT_EQ (loop.sleptBetween (call.due, call.at), 0)
                << "the loop slept while timer " << call.timer << " was due at " << call.due;
        }
    }
}

} // namespace ORVELA
