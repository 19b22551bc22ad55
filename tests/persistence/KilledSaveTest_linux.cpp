// A process killed with SIGKILL in the middle of saving, or two processes saving at once: the
// state file reads as the old or the new content, never as anything else and never as missing.

#include "engine/GlobalGhostCommand.h"
#include "persistence/SettingsStore.h"
#include "persistence/TimerPreferences.h"
#include "support/TemporaryHome.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <functional>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace ORVELA
{
namespace
{
    /** Forks a child that saves one of two contents after the other without pause and kills it
        with SIGKILL after a random while, many times; after each kill, check must find the old or
        the new content. The first content is saved before, so the file always exists. */
    void killWhileSaving (const std::function<void (bool second)>& save, const std::function<void()>& check)
    {
        save (false);
        juce::Random random (11);

        for (int round = 0; round < 40; ++round)
        {
            const auto child = ::fork();
            ASSERT_GE (child, 0);

            if (child == 0)
            {
                for (auto second = true;; second = ! second)
                    save (second);
            }

            std::this_thread::sleep_for (std::chrono::microseconds (200 + random.nextInt (15000)));
            ::kill (child, SIGKILL);
            int status = 0;
            ASSERT_EQ (::waitpid (child, &status, 0), child);
            ASSERT_TRUE (WIFSIGNALED (status)) << "the saving child ended by itself";
            check();
        }
    }

    PersistentState stateWith (bool pinned, int x)
    {
        PersistentState state;
        state.settings.pinned = pinned;
        state.settings.ghostScale = pinned ? 0.3 : 0.7;
        state.visible = {{x, 100, 500, 520}, {0, 0, 1920, 1080}, 1.0, true};
        return state;
    }
} // namespace

TEST (KilledSave, TheSettingsFileReadsAsTheOldOrTheNewState)
{
    test::TemporaryHome home;
    const SettingsStore store (home.folder().getChildFile ("Core/local.orvela.timer.json"));
    const auto first = stateWith (false, 100);
    const auto second = stateWith (true, 700);

    killWhileSaving ([&] (bool which) { store.save (which ? second : first); },
                     [&]
                     {
                         const auto loaded = store.load();
                         EXPECT_TRUE (loaded == first || loaded == second) << store.getFile().loadFileAsString();
                     });
}

TEST (KilledSave, TheTimerPreferencesReadAsTheOldOrTheNewRecord)
{
    test::TemporaryHome home;
    TimerPreferences first, second;
    first.file = second.file = home.folder().getChildFile ("Timer/local.orvela.timer.json");
    second.configuredSeconds = 90;
    second.notificationSound = 3;
    second.volume = 20.0;
    second.muted = true;

    killWhileSaving ([&] (bool which) { writeTimerPreferences (which ? second : first); },
                     [&]
                     {
                         const auto read = readTimerPreferences (first.file);
                         EXPECT_TRUE (read == first || read == second) << first.file.loadFileAsString();
                     });
}

TEST (KilledSave, TheGlobalGhostCommandReadsAsTheOldOrTheNewCommand)
{
    test::TemporaryHome home;
    const auto file = home.folder().getChildFile ("Core/global-ghost.json");

    killWhileSaving ([&] (bool which) { GlobalGhostCommand::write (file, which ? 1765800001.5 : 1765800000.25); },
                     [&]
                     {
                         const auto issuedAt = GlobalGhostCommand::read (file);
                         EXPECT_TRUE (issuedAt == 1765800000.25 || issuedAt == 1765800001.5) << issuedAt;
                     });
}

TEST (ConcurrentSave, TwoProcessesSavingTheSettingsAtOnceLeaveTheOneOrTheOtherState)
{
    // Any number of timer processes may run, and all of them save the one settings file.
    test::TemporaryHome home;
    const SettingsStore store (home.folder().getChildFile ("Core/local.orvela.timer.json"));
    const auto first = stateWith (false, 100);
    const auto second = stateWith (true, 700);
    store.save (first);

    std::vector<pid_t> children;

    for (const auto* state : {&first, &second})
    {
        const auto child = ::fork();
        ASSERT_GE (child, 0);

        if (child == 0)
            for (;;)
                store.save (*state);

        children.push_back (child);
    }

    auto mixed = 0;
    const auto end = juce::Time::getMillisecondCounterHiRes() + 1500.0;

    while (juce::Time::getMillisecondCounterHiRes() < end)
    {
        const auto loaded = store.load();

        if (! (loaded == first || loaded == second))
            ++mixed;
    }

    for (const auto child : children)
    {
        ::kill (child, SIGKILL);
        ::waitpid (child, nullptr, 0);
    }

    EXPECT_EQ (mixed, 0) << "reads that found neither state";
}

} // namespace ORVELA
