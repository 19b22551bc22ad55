/*
 * Checks how one window tells the others to ghost through a small JSON file that holds the time of
 * the command. The first group tests the file alone: its format, what counts as no command, and
 * what a failed write leaves. The second runs engines on a stepped clock: the issuer ghosts at
 * once and writes the time, and the others find it when a tick polls the file. An engine acts on a
 * time newer than the last one it has seen, so that remembered time decides whether a command is
 * new, old or its own.
 */
#include "EngineTestSupport.h"

#include "engine/GlobalGhostCommand.h"
#include "support/UnreadableFile.h"

namespace ORVELA::test
{
namespace
{
    juce::File commandFile() { return StatePaths::forCurrentUser().globalGhostCommandFile(); }

    // Puts raw text in place, bypassing GlobalGhostCommand::write, so that malformed content can
    // be tested.
    void writeCommandText (const juce::String& text)
    {
        commandFile().getParentDirectory().createDirectory();
        commandFile().replaceWithText (text);
    }

    //==============================================================================
    TEST (GlobalGhostCommandFile, WritesOneLineObjectAndReadsItBack)
    {
        TemporaryHome home;

        ASSERT_TRUE (GlobalGhostCommand::write (commandFile(), 1765800000.123));

        const auto text = readText (commandFile());
        EXPECT_TRUE (text.startsWith ("{\"command\": \"ghost-all\", \"issuedAt\": ")) << text;
        EXPECT_FALSE (text.containsAnyOf ("\r\n"));
        // Parsed separately from GlobalGhostCommand::read, so an error shared by writer and reader
        // would still show. At this size the comparison allows less than a microsecond of
        // difference, so the milliseconds have to survive the text.
        EXPECT_DOUBLE_EQ ((double) juce::JSON::parse (text)["issuedAt"], 1765800000.123);
        EXPECT_DOUBLE_EQ (GlobalGhostCommand::read (commandFile()), 1765800000.123);
        EXPECT_EQ (commandFile().getParentDirectory().getNumberOfChildFiles (juce::File::findFilesAndDirectories), 1)
            << "no temporary file is left beside the command file";
    }

    TEST (GlobalGhostCommandFile, AnythingButAnObjectWithANumberReadsAsNoCommand)
    {
        TemporaryHome home;

        // 0.0 stands for no command. A quoted number must not be converted, and 1e999, too large
        // for a double, must not pass as an endlessly new command. The last case shows that the
        // command's name is not checked: the time alone counts.
        const std::pair<const char*, double> cases[] = {
            {"", 0.0},
            {"not json", 0.0},
            {"[1, 2]", 0.0},
            {"{\"command\": \"ghost-all\"}", 0.0},
            {"{\"issuedAt\": \"1765800000\"}", 0.0},
            {"{\"issuedAt\": 1e999}", 0.0},
            {"{\"command\": \"anything\", \"issuedAt\": 42.5}", 42.5},
        };

        // These two run before the loop, which creates the file.
        EXPECT_EQ (GlobalGhostCommand::read (commandFile()), 0.0) << "missing file";
        EXPECT_EQ (GlobalGhostCommand::read (juce::File()), 0.0) << "empty path";

        for (const auto& [text, expected] : cases)
        {
            writeCommandText (text);
            EXPECT_EQ (GlobalGhostCommand::read (commandFile()), expected) << text;
        }

        // The last case left a file at this path, which has to go before a folder can take its
        // name.
        commandFile().deleteFile();
        commandFile().createDirectory();
        EXPECT_EQ (GlobalGhostCommand::read (commandFile()), 0.0) << "a folder";
    }

    TEST (GlobalGhostCommandFile, FailedWriteLeavesNothingBehind)
    {
        TemporaryHome home;
        // Creating the child makes the command path a folder with content, which the write must
        // neither replace nor empty.
        commandFile().getChildFile ("in-the-way").create(); // the command path is a folder

        EXPECT_FALSE (GlobalGhostCommand::write (commandFile(), 20.0));

        EXPECT_TRUE (commandFile().getChildFile ("in-the-way").existsAsFile());
        // The one entry is the blocking folder itself, so a temporary file left by the failed
        // write would make it two.
        EXPECT_EQ (commandFile().getParentDirectory().getNumberOfChildFiles (juce::File::findFilesAndDirectories), 1);
    }

    TEST (GlobalGhostCommandFile, AnEmptyFolderInPlaceOfTheFileGivesWayToTheNextCommand)
    {
        TemporaryHome home;
        commandFile().createDirectory();

        EXPECT_TRUE (GlobalGhostCommand::write (commandFile(), 20.0));

        EXPECT_TRUE (commandFile().existsAsFile());
        EXPECT_EQ (GlobalGhostCommand::read (commandFile()), 20.0);
    }

    //==============================================================================
    class GlobalGhostCommandTest : public EngineTest
    {
    protected:
        // With animation off a command leads straight to Ghost. Tests that start with the default
        // settings expect GhostTransition instead.
        static Settings withoutAnimation()
        {
            Settings settings;
            settings.animationEnabled = false;
            return settings;
        }

        /** Hovers the ghost back to full size (animation off). */
        void hoverBack()
        {
            host.pointer = host.bounds.getCentre() + juce::Point<int> (3, 3);
            host.inside = true;
            engine->pointerEntered (host.pointer);
            tickAfter (130);
            ASSERT_EQ (engine->getState(), EngineState::Visible);
        }
    };

    // The issuer records the same time that it writes. Its later polls therefore find nothing
    // newer, and the window stays full size after the hover.
    TEST_F (GlobalGhostCommandTest, IssuingWindowGhostsAndNeverActsOnItsOwnCommandAgain)
    {
        start (withoutAnimation());
        clock.advance (1000);

        engine->globalGhostCommand();

        EXPECT_EQ (engine->getState(), EngineState::Ghost);
        EXPECT_DOUBLE_EQ (engine->getLastGlobalGhostCommand(), clock.wallClockSeconds());
        EXPECT_DOUBLE_EQ (GlobalGhostCommand::read (commandFile()), clock.wallClockSeconds());

        hoverBack();
        tickAfter (250);
        tickAfter (250);
        EXPECT_EQ (engine->getState(), EngineState::Visible);
    }

    TEST_F (GlobalGhostCommandTest, EveryOtherWindowGhostsOnceWithinOnePoll)
    {
        start (withoutAnimation());
        driveToLeavePending(); // ticks every 16 ms
        tickAfter (16);        // polls: nothing new

        FakeWindowHost otherHost;
        auto other = startOther (otherHost);
        clock.advance (5);
        other->globalGhostCommand();
        EXPECT_EQ (other->getState(), EngineState::Ghost);

        // The pointer returns so that the pending leave is called off. Otherwise the window could
        // ghost for that reason and the test would prove nothing about the command.
        host.inside = true;
        tickAfter (16);
        EXPECT_EQ (engine->getState(), EngineState::Visible) << "at 16 ms ticks the next poll is 240 ms after the last";

        tickAfter (16); // the short tick that begins the 250 ms period
        tickAfter (224);
        EXPECT_EQ (engine->getState(), EngineState::Ghost);
        EXPECT_DOUBLE_EQ (engine->getLastGlobalGhostCommand(), other->getLastGlobalGhostCommand());

        hoverBack();
        tickAfter (250);
        tickAfter (250);
        EXPECT_EQ (engine->getState(), EngineState::Visible) << "a command is acted on once";

        other->shutdown();
    }

    // The poll runs on the engine's tick. Whenever the tick slows to 250 ms (the window turns full
    // size again, a drag ends, the leave delay is called off), the first slow tick may come a whole
    // period later and the last poll lie almost a poll interval back: one short tick polls first.
    // From then on every slow tick polls, also one that comes early to share a wake-up.
    TEST_F (GlobalGhostCommandTest, NoSwitchToTheSlowTickPutsThePollOff)
    {
        struct Case
        {
            const char* name;
            std::function<void (GlobalGhostCommandTest&)> switchToSlowTicks;
        };

        const Case cases[] = {
            {"the window grew back",
             [] (GlobalGhostCommandTest& t)
             {
                 t.driveToHoverPending();
                 t.tickAfter (130);
                 t.tickThrough (200);
             }},
            {"the leave delay was called off",
             [] (GlobalGhostCommandTest& t)
             {
                 t.driveToLeavePending();
                 t.tickAfter (100);
                 t.host.inside = true;
                 t.engine->pointerEntered (t.host.pointer + juce::Point<int> (1, 1));
             }},
            {"a drag ended",
             [] (GlobalGhostCommandTest& t)
             {
                 t.tickAfter (100);
                 t.engine->dragStarted();
                 t.clock.advance (100);
                 t.engine->dragEnded();
             }},
        };

        for (const auto& c : cases)
        {
            SCOPED_TRACE (c.name);
            // The fixture lives through the whole loop, so each case needs a new engine and the
            // pointer back outside. The previous case's command is still in the file, and the new
            // engine has to take it as already seen.
            engine.reset();
            host.inside = false;
            host.pointer = {5, 5};
            start();
            tickAfter (250);
            c.switchToSlowTicks (*this);
            ASSERT_EQ (engine->getState(), EngineState::Visible);

            // The nominal period is already the slow one while the timer is still set to a short
            // interval. After that single short tick both agree.
            EXPECT_EQ (period(), Engine::visiblePeriodMs);
            EXPECT_LE (engine->getTimerInterval(), Engine::animationPeriodMs) << "the next tick comes at once";
            tickAfter (engine->getTimerInterval());
            EXPECT_EQ (engine->getTimerInterval(), Engine::visiblePeriodMs);

            FakeWindowHost otherHost;
            auto other = startOther (otherHost);
            other->globalGhostCommand();
            other->shutdown();
            // Only 100 ms have passed since the last tick, so a poll that waited for a full 250 ms
            // would miss the command here.
            tickAfter (100); // a slow tick may come early, sharing the content's wake-up
            EXPECT_EQ (engine->getState(), EngineState::GhostTransition) << "every slow tick polls";
        }
    }

    TEST_F (GlobalGhostCommandTest, CommandWrittenBeforeStartIsIgnored)
    {
        GlobalGhostCommand::write (commandFile(), clock.wallClockSeconds() - 10.0);
        start();

        tickAfter (250);
        tickAfter (250);

        EXPECT_EQ (engine->getState(), EngineState::Visible);
        // The old command's time becomes the starting mark. It was 10 s back at the start, and the
        // two ticks moved the clock by another 0.5 s.
        EXPECT_DOUBLE_EQ (engine->getLastGlobalGhostCommand(), clock.wallClockSeconds() - 10.5);
    }

    TEST_F (GlobalGhostCommandTest, ACommandHeldFromTheWindowAtStartIsIgnoredOnceItCanBeRead)
    {
        GlobalGhostCommand::write (commandFile(), clock.wallClockSeconds() - 10.0);

        {
            // The file is unreadable until the closing brace, so the engine starts without
            // learning the time of the command in it.
            const UnreadableFile held (commandFile());

            if (! held.isUnreadable())
                GTEST_SKIP() << "this user reads files without read permission";

            start();
            tickAfter (250);
        }

        // The file can be read now and its time is new to the engine, yet it lies 10 s before the
        // start and must not count as a fresh command.
        tickAfter (250);
        tickAfter (250);
        EXPECT_EQ (engine->getState(), EngineState::Visible) << "the command was issued before start-up";

        GlobalGhostCommand::write (commandFile(), clock.wallClockSeconds());
        tickAfter (250);
        EXPECT_EQ (engine->getState(), EngineState::GhostTransition);
    }

    TEST_F (GlobalGhostCommandTest, CommandNotNewerThanTheToleranceIsIgnored)
    {
        start();
        const auto seen = 1765800000.5;
        // Replaces the mark taken at the start, so the times below are measured against a known
        // value.
        engine->setLastGlobalGhostCommand (seen);

        GlobalGhostCommand::write (commandFile(), seen);
        tickAfter (250);
        // Half a microsecond is about two steps of a double at this size, so it counts as the same
        // time. The 0.001 s further down is enough to be new.
        GlobalGhostCommand::write (commandFile(), seen + 0.0000005);
        tickAfter (250);
        EXPECT_EQ (engine->getState(), EngineState::Visible);

        // An earlier time is ignored although it differs: the test is for newer, not for changed.
        GlobalGhostCommand::write (commandFile(), seen - 100.0); // clock set back
        tickAfter (250);
        EXPECT_EQ (engine->getState(), EngineState::Visible);

        GlobalGhostCommand::write (commandFile(), seen + 0.001);
        tickAfter (250);
        EXPECT_EQ (engine->getState(), EngineState::GhostTransition);
    }

    TEST_F (GlobalGhostCommandTest, GhostOrDraggedWindowMarksTheCommandWithoutActing)
    {
        start (withoutAnimation());
        engine->requestGhost();
        ASSERT_EQ (engine->getState(), EngineState::Ghost);

        // The time lies 1 s ahead, which makes it newer than anything seen so far. The tick moves
        // the clock by 0.25 s, so the mark is then 0.75 s ahead.
        GlobalGhostCommand::write (commandFile(), clock.wallClockSeconds() + 1.0);
        tickAfter (250);
        EXPECT_DOUBLE_EQ (engine->getLastGlobalGhostCommand(), clock.wallClockSeconds() + 0.75);
        EXPECT_EQ (engine->getState(), EngineState::Ghost);

        // The command is still in the file while the window grows back. Without the mark, the next
        // poll would ghost it again.
        hoverBack();
        engine->dragStarted();
        GlobalGhostCommand::write (commandFile(), clock.wallClockSeconds() + 1.0);
        tickAfter (250);
        EXPECT_EQ (engine->getState(), EngineState::Visible);
        EXPECT_DOUBLE_EQ (engine->getLastGlobalGhostCommand(), clock.wallClockSeconds() + 0.75);

        engine->dragEnded();
        // The command that arrived during the drag is used up, not postponed: ending the drag and
        // ticking again must not bring it back.
        tickAfter (400);
        EXPECT_EQ (engine->getState(), EngineState::Visible);
    }
} // namespace
} // namespace ORVELA::test
