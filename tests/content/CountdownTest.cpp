/*
 * Drives a countdown through its time fields, buttons and a hand-moved clock, and checks state,
 * shown texts and recorded sound requests. Typed fields become the configured length on a commit
 * or a start, and starting fixes an end time on the clock. Remaining time is worked out from that
 * end time, so a test has to move the clock and then tick, press a button or present the face
 * before it sees a change. A sound is asked for by the tick that finds the end or by the preview
 * button.
 */
#include "ContentFixture.h"

namespace ORVELA
{
namespace
{
    class CountdownTest : public test::ContentFixture
    {
    protected:
        // Types without committing, so the Start button itself has to take over the fields.
        void startWith (const juce::String& h, const juce::String& m, const juce::String& s)
        {
            typeTime (h, m, s);
            click ("startButton");
        }

        // Losing focus in one field commits all three, so the first stands for any of them.
        void commitFields() { field (0).onFocusLost(); }

        void presentTimerFace()
        {
            content->setMode (ContentMode::application, Settings());
            // Must come before the refresh, which shows the remaining time worked out here. This
            // step can also complete the countdown, and then without a sound.
            content->updateRemainingFromClock();
            content->refreshTimerUI (true);
        }

        juce::StringArray fieldTexts() const { return {field (0).getText(), field (1).getText(), field (2).getText()}; }

        juce::Colour statusColour() const
        {
            return control<juce::Label> ("statusLabel").findColour (juce::Label::textColourId);
        }
    };
} // namespace

TEST_F (CountdownTest, PauseKeepsWholeSecondsAndResumeRunsFromThem)
{
    startWith ("00", "00", "05");
    EXPECT_EQ (content->getTimerState(), TimerState::running);
    EXPECT_EQ (content->getEndTimeMs(), clock.wallMs + 5000);
    EXPECT_EQ (countdownText(), "00:00:05");
    EXPECT_EQ (statusText(), "Running");

    tickAfter (3800); // 1.2 s left
    // Remaining time is rounded up to whole seconds: 5000 - 3800 = 1200 ms shows as 2. Zero
    // therefore appears only when nothing is left.
    EXPECT_EQ (countdownText(), "00:00:02");

    click ("pauseButton");
    EXPECT_EQ (content->getTimerState(), TimerState::paused);
    // An end time of 0 means that no end is set, as is also the case after a reset.
    EXPECT_EQ (content->getEndTimeMs(), 0);
    EXPECT_EQ (countdownText(), "00:00:02");
    EXPECT_EQ (statusText(), "Paused");

    tickAfter (60000); // paused: time passes, nothing changes
    // The pause keeps the rounded 2 seconds, not the 1.2 that were left.
    EXPECT_EQ (content->getRemainingSeconds(), 2);

    click ("pauseButton"); // reads "Resume"
    EXPECT_EQ (content->getTimerState(), TimerState::running);

    // Resuming set a new end 2000 ms ahead, so 1 ms is left here and rounds up to 1 second.
    tickAfter (1999);
    EXPECT_EQ (countdownText(), "00:00:01");
    EXPECT_TRUE (sounds.empty());

    tickAfter (1);
    EXPECT_EQ (content->getTimerState(), TimerState::completed);
    EXPECT_EQ (countdownText(), "00:00:00");
    EXPECT_EQ (statusText(), "Completed");
}

TEST_F (CountdownTest, TheTickThatFindsTheEndPlaysTheChosenSoundOnce)
{
    // Nobody is notified of these changes, so the content has to read the controls when it plays.
    // Chooser ids start at 1 and sound indices at 0, which turns id 5 into index 4.
    control<juce::ComboBox> ("soundChooser").setSelectedId (5, juce::dontSendNotification);
    control<juce::Slider> ("volumeSlider").setValue (40.0, juce::dontSendNotification);
    startWith ("00", "00", "02");

    // The first tick comes 250 ms after the end and plays; the two later ones find the countdown
    // completed and must stay quiet.
    tickAfter (2250);
    tickAfter (250);
    tickAfter (250);

    ASSERT_EQ (sounds.size(), 1u);
    EXPECT_EQ (sounds[0].soundIndex, 4);
    EXPECT_EQ (sounds[0].volume, 40.0);
    EXPECT_FALSE (sounds[0].muted);
}

TEST_F (CountdownTest, MutedEndStillAsksThePlayerWhichStaysSilent)
{
    control<juce::Button> ("muteToggle").setToggleState (true, juce::dontSendNotification);
    // In a JUCE combo box id 0 means that nothing is selected, which arrives at the player as
    // index -1.
    control<juce::ComboBox> ("soundChooser").setSelectedId (0, juce::dontSendNotification);
    startWith ("00", "00", "01");
    tickAfter (1000);

    ASSERT_EQ (sounds.size(), 1u);
    EXPECT_EQ (sounds[0].soundIndex, -1) << "no selection: the player plays the first sound";
    EXPECT_TRUE (sounds[0].muted);
}

TEST_F (CountdownTest, RemainingTimeComesFromTheEndTimeNotFromTicks)
{
    startWith ("00", "01", "00");

    clock.advance (7500); // ticks late or missing, e.g. while the window is hidden
    content->timerCallback();
    // 60000 - 7500 = 52500 ms, rounded up to 53 seconds by a single tick.
    EXPECT_EQ (content->getRemainingSeconds(), 53);
    EXPECT_EQ (countdownText(), "00:00:53");

    for (int i = 0; i < 40; ++i) // many ticks in no time change nothing
        content->timerCallback();

    EXPECT_EQ (content->getRemainingSeconds(), 53);
}

TEST_F (CountdownTest, EndInAnotherFacePlaysOnTheTickAndTheDisplayCatchesUpLater)
{
    startWith ("00", "00", "03");
    content->setMode (ContentMode::ghost, Settings());

    tickAfter (3100);
    EXPECT_EQ (content->getTimerState(), TimerState::completed);
    EXPECT_EQ (sounds.size(), 1u);
    EXPECT_EQ (countdownText(), "00:00:03") << "other faces leave the display alone";

    presentTimerFace();
    EXPECT_EQ (countdownText(), "00:00:00");
    EXPECT_EQ (statusText(), "Completed");
}

TEST_F (CountdownTest, EndFoundByPauseOrPresentationIsSilent)
{
    startWith ("00", "00", "02");
    // Only the clock moves, so the pause click is the first to look at the time. It finds nothing
    // left and completes instead of pausing.
    clock.advance (2200); // after the end, before the tick
    click ("pauseButton");
    EXPECT_EQ (content->getTimerState(), TimerState::completed);
    EXPECT_EQ (content->getRemainingSeconds(), 0);

    startWith ("00", "00", "02");
    clock.advance (2000);
    presentTimerFace();
    EXPECT_EQ (content->getTimerState(), TimerState::completed);

    // The state is already completed, so this tick no longer counts as the one that finds the end.
    tickAfter (250);
    EXPECT_TRUE (sounds.empty());
}

TEST_F (CountdownTest, ResetReturnsToTheConfiguredLength)
{
    startWith ("00", "10", "00");
    // 539 seconds are left at this point, so the 600 below can only come from the configured
    // length.
    tickAfter (61000);
    click ("resetButton");

    EXPECT_EQ (content->getTimerState(), TimerState::ready);
    EXPECT_EQ (content->getRemainingSeconds(), 600);
    EXPECT_EQ (content->getEndTimeMs(), 0);
    EXPECT_EQ (countdownText(), "00:10:00");
    EXPECT_EQ (statusText(), "Ready");

    // A countdown still running after the reset would reach its end within this time and play.
    tickAfter (600000);
    EXPECT_TRUE (sounds.empty());
}

TEST_F (CountdownTest, FieldsAreParsedAndClamped)
{
    struct Case
    {
        const char* h;
        const char* m;
        const char* s;
        int total;
        juce::StringArray shown;
    };

    // Each field is limited by itself, with no carry: 75 minutes become 59, so 7 h gives 25200 +
    // 3540 = 28740. Empty and negative fields count as 0, and digits are read up to the first
    // other character. The twelve-digit hour must end at 99; cut to 32 bits it would turn negative
    // and give 0.
    const Case cases[] = {
        {"99", "59", "59", 359999, {"99", "59", "59"}}, {"7", "75", "", 28740, {"07", "59", "00"}},
        {"-5", "", "", 0, {"00", "00", "00"}},          {"", "-5", "+4", 4, {"00", "00", "04"}},
        {" 1", "2x", "3", 3723, {"01", "02", "03"}},    {"123456789012", "0", "0", 356400, {"99", "00", "00"}},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.h) + "|" + c.m + "|" + c.s);
        typeTime (c.h, c.m, c.s);
        commitFields();

        EXPECT_EQ (content->getConfiguredSeconds(), c.total);
        EXPECT_EQ (content->getRemainingSeconds(), c.total);
        EXPECT_EQ (fieldTexts(), c.shown);
    }

    typeTime ("99", "59", "59");
    commitFields();
    EXPECT_EQ (countdownText(), "99:59:59");
}

TEST_F (CountdownTest, NothingStartsFromZero)
{
    typeTime ("0", "0", "0");
    commitFields();
    EXPECT_FALSE (control ("startButton").isEnabled());

    // The return key and the direct call below do not depend on the disabled button, so the check
    // for zero has to hold for them too.
    field (1).onReturnKey();
    EXPECT_EQ (content->getTimerState(), TimerState::ready);

    content->startTimerFromControls();
    EXPECT_EQ (content->getTimerState(), TimerState::ready);
}

TEST_F (CountdownTest, EnabledStatesAndTextsFollowTheState)
{
    struct Expected
    {
        bool startEnabled;
        const char* startText;
        bool pauseEnabled;
        const char* pauseText;
        bool fieldsEnabled;
        juce::Colour status;
    };

    // Each check continues from the state the previous click left, so the order of the steps
    // matters.
    const auto check = [this] (const Expected& e, const char* when)
    {
        SCOPED_TRACE (when);
        auto& start = control<juce::Button> ("startButton");
        auto& pause = control<juce::Button> ("pauseButton");
        EXPECT_EQ (start.isEnabled(), e.startEnabled);
        EXPECT_EQ (start.getButtonText(), e.startText);
        EXPECT_EQ (pause.isEnabled(), e.pauseEnabled);
        EXPECT_EQ (pause.getButtonText(), e.pauseText);

        for (int i = 0; i < 3; ++i)
            EXPECT_EQ (field (i).isEnabled(), e.fieldsEnabled);

        EXPECT_EQ (statusColour(), e.status);
    };

    check ({true, "Start", false, "Pause", true, juce::Colours::white}, "ready");
    click ("startButton");
    check ({false, "Start", true, "Pause", false, juce::Colour (0xff4cc38au)}, "running");
    click ("pauseButton");
    // Both buttons read "Resume" while paused, but only the pause button is enabled and resumes.
    check ({false, "Resume", true, "Resume", false, juce::Colour (0xffffb347u)}, "paused");
    click ("pauseButton");
    tickAfter (300000);
    check ({true, "Start", false, "Pause", true, juce::Colour (0xff59c7ffu)}, "completed");
}

TEST_F (CountdownTest, CommitIsIgnoredWhileCountingAndEndsACompletedCountdown)
{
    startWith ("00", "00", "10");
    typeTime ("05", "00", "00");
    commitFields();
    EXPECT_EQ (content->getConfiguredSeconds(), 10);

    click ("pauseButton");
    commitFields();
    EXPECT_EQ (content->getConfiguredSeconds(), 10);
    EXPECT_EQ (content->getTimerState(), TimerState::paused);

    click ("pauseButton");
    tickAfter (10000);
    ASSERT_EQ (content->getTimerState(), TimerState::completed);

    // The five hours typed during the count are still in the fields. This commit is the first one
    // accepted, and it also takes the state from completed back to ready.
    commitFields();
    EXPECT_EQ (content->getTimerState(), TimerState::ready);
    EXPECT_EQ (content->getConfiguredSeconds(), 5 * 3600);
}

TEST_F (CountdownTest, StartWhileCompletedTakesTheFieldsAgain)
{
    startWith ("00", "00", "01");
    tickAfter (1000);
    ASSERT_EQ (content->getTimerState(), TimerState::completed);

    // Not committed, so the 120 seconds show that Start reads the fields rather than repeating the
    // last length.
    typeTime ("00", "02", "00");
    click ("startButton");
    EXPECT_EQ (content->getTimerState(), TimerState::running);
    EXPECT_EQ (content->getRemainingSeconds(), 120);
}

TEST_F (CountdownTest, PreviewCommitsTheFieldsThenPlaysTheChosenSound)
{
    control<juce::ComboBox> ("soundChooser").setSelectedId (3, juce::dontSendNotification);
    control<juce::Button> ("muteToggle").setToggleState (true, juce::dontSendNotification);
    typeTime ("00", "00", "45");

    click ("previewButton");

    EXPECT_EQ (content->getConfiguredSeconds(), 45);
    ASSERT_EQ (sounds.size(), 1u);
    EXPECT_EQ (sounds[0].soundIndex, 2);
    // The volume slider was not touched, so this is its initial value.
    EXPECT_EQ (sounds[0].volume, 75.0);
    EXPECT_TRUE (sounds[0].muted);
    EXPECT_EQ (content->getTimerState(), TimerState::ready);
}

} // namespace ORVELA
