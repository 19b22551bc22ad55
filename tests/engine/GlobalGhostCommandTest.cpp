#include "EngineTestSupport.h"

#include "engine/GlobalGhostCommand.h"

namespace ORVELA::test
{
namespace
{
    juce::File commandFile() { return StatePaths::forCurrentUser().globalGhostCommandFile(); }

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
        EXPECT_DOUBLE_EQ ((double) juce::JSON::parse (text)["issuedAt"], 1765800000.123);
        EXPECT_DOUBLE_EQ (GlobalGhostCommand::read (commandFile()), 1765800000.123);
        EXPECT_EQ (commandFile().getParentDirectory().getNumberOfChildFiles (juce::File::findFilesAndDirectories), 1)
            << "no temporary file is left beside the command file";
    }

    TEST (GlobalGhostCommandFile, AnythingButAnObjectWithANumberReadsAsNoCommand)
    {
        TemporaryHome home;

        const std::pair<const char*, double> cases[] = {
            {"", 0.0},
            {"not json", 0.0},
            {"[1, 2]", 0.0},
            {"{\"command\": \"ghost-all\"}", 0.0},
            {"{\"issuedAt\": \"1765800000\"}", 0.0},
            {"{\"issuedAt\": 1e999}", 0.0},
            {"{\"command\": \"anything\", \"issuedAt\": 42.5}", 42.5},
        };

        EXPECT_EQ (GlobalGhostCommand::read (commandFile()), 0.0) << "missing file";
        EXPECT_EQ (GlobalGhostCommand::read (juce::File()), 0.0) << "empty path";

        for (const auto& [text, expected] : cases)
        {
            writeCommandText (text);
            EXPECT_EQ (GlobalGhostCommand::read (commandFile()), expected) << text;
        }

        commandFile().deleteFile();
        commandFile().createDirectory();
        EXPECT_EQ (GlobalGhostCommand::read (commandFile()), 0.0) << "a folder";
    }

    TEST (GlobalGhostCommandFile, FailedWriteLeavesNothingBehind)
    {
        TemporaryHome home;
        commandFile().getChildFile ("in-the-way").create(); // the command path is a folder

        EXPECT_FALSE (GlobalGhostCommand::write (commandFile(), 20.0));

        EXPECT_TRUE (commandFile().getChildFile ("in-the-way").existsAsFile());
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
        tickAfter (16); // polls: nothing new

        FakeWindowHost otherHost;
        auto other = startOther (otherHost);
        clock.advance (5);
        other->globalGhostCommand();
        EXPECT_EQ (other->getState(), EngineState::Ghost);

        tickAfter (16);
        EXPECT_EQ (engine->getState(), EngineState::Visible) << "the next poll is 240 ms after the last";

        tickAfter (224);
        EXPECT_EQ (engine->getState(), EngineState::Ghost);
        EXPECT_DOUBLE_EQ (engine->getLastGlobalGhostCommand(), other->getLastGlobalGhostCommand());

        hoverBack();
        tickAfter (250);
        tickAfter (250);
        EXPECT_EQ (engine->getState(), EngineState::Visible) << "a command is acted on once";

        other->shutdown();
    }

    TEST_F (GlobalGhostCommandTest, CommandWrittenBeforeStartIsIgnored)
    {
        GlobalGhostCommand::write (commandFile(), clock.wallClockSeconds() - 10.0);
        start();

        tickAfter (250);
        tickAfter (250);

        EXPECT_EQ (engine->getState(), EngineState::Visible);
        EXPECT_DOUBLE_EQ (engine->getLastGlobalGhostCommand(), clock.wallClockSeconds() - 10.5);
    }

    TEST_F (GlobalGhostCommandTest, CommandNotNewerThanTheToleranceIsIgnored)
    {
        start();
        const auto seen = 1765800000.5;
        engine->setLastGlobalGhostCommand (seen);

        GlobalGhostCommand::write (commandFile(), seen);
        tickAfter (250);
        GlobalGhostCommand::write (commandFile(), seen + 0.0000005);
        tickAfter (250);
        EXPECT_EQ (engine->getState(), EngineState::Visible);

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

        GlobalGhostCommand::write (commandFile(), clock.wallClockSeconds() + 1.0);
        tickAfter (250);
        EXPECT_DOUBLE_EQ (engine->getLastGlobalGhostCommand(), clock.wallClockSeconds() + 0.75);
        EXPECT_EQ (engine->getState(), EngineState::Ghost);

        hoverBack();
        engine->dragStarted();
        GlobalGhostCommand::write (commandFile(), clock.wallClockSeconds() + 1.0);
        tickAfter (250);
        EXPECT_EQ (engine->getState(), EngineState::Visible);
        EXPECT_DOUBLE_EQ (engine->getLastGlobalGhostCommand(), clock.wallClockSeconds() + 0.75);

        engine->dragEnded();
        tickAfter (400);
        EXPECT_EQ (engine->getState(), EngineState::Visible);
    }
} // namespace
} // namespace ORVELA::test
