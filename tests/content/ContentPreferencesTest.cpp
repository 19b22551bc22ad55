/*
 * Checks how the content reads its preferences when it is made, shows them in its controls and
 * writes them back after changes and when it is destroyed. Because destruction saves, a test that
 * prepares a file destroys the content first, then writes the file and only then makes a new
 * content. If the file cannot be read at that moment, the content runs on defaults, tries again on
 * later ticks and once more at destruction, and merges what the user changed with what the file
 * holds.
 */
#include "ContentFixture.h"

#include "persistence/TimerPreferences.h"
#include "support/UnreadableFile.h"

#include <optional>

namespace ORVELA
{
namespace
{
    class ContentPreferencesTest : public test::ContentFixture
    {
    protected:
        // Reads the file anew at each call, so it shows what reached the disk and not what the
        // content holds in memory.
        TimerPreferences stored() const { return readTimerPreferences (preferencesFile()); }

        void storeAndReopen (const juce::String& text)
        {
            // Must come before the write: the old content saves as it is destroyed and would
            // replace the prepared text.
            content.reset();
            preferencesFile().getParentDirectory().createDirectory();
            preferencesFile().replaceWithText (text);
            makeContent();
        }

        // Length, sound and volume differ from the defaults (300, 0 and 75), so each shows where a
        // value came from. Muted equals the default, which leaves the mute button free to stand
        // for the user's change.
        const juce::String lastSession{
            R"({"version": 1, "configuredSeconds": 1500, "notificationSound": 2, "volume": 30.0, "muted": false})"};
        // Optional, so that a test can free the file with reset() at the moment it chooses.
        std::optional<test::UnreadableFile> held;

        /** The last session's preferences in a file another program holds while the content is
            made (a virus scanner at sign-in); false when this process can read it all the same. */
        bool reopenWhileHeld()
        {
            // This save also leaves the preferences folder in place, so it need not be created
            // before the write below.
            content.reset();
            preferencesFile().replaceWithText (lastSession);
            held.emplace (preferencesFile());

            // The content is gone at this point, so a caller that gets false must skip without
            // touching it.
            if (! held->isUnreadable())
                return false;

            makeContent();
            return true;
        }
    };
} // namespace

TEST_F (ContentPreferencesTest, FirstStartShowsTheDefaultsAndWritesNothing)
{
    EXPECT_EQ (countdownText(), "00:05:00");
    EXPECT_EQ (statusText(), "Ready");
    EXPECT_EQ (field (0).getText(), "00");
    EXPECT_EQ (field (1).getText(), "05");
    EXPECT_EQ (field (2).getText(), "00");
    EXPECT_EQ (control<juce::ComboBox> ("soundChooser").getText(), "Bell");
    EXPECT_EQ (control<juce::Slider> ("volumeSlider").getValue(), 75.0);
    EXPECT_FALSE (control<juce::Button> ("muteToggle").getToggleState());

    EXPECT_FALSE (preferencesFile().exists());
}

TEST_F (ContentPreferencesTest, StoredPreferencesAreShownWithoutRewritingTheFile)
{
    // Deliberately unlike what a save writes: no version, and 30 instead of 30.0. Any rewriting
    // would therefore change the text compared at the end.
    const juce::String text = R"({"configuredSeconds": 3725, "notificationSound": 4, "volume": 30, "muted": true})";
    storeAndReopen (text);

    // 3725 s = 3600 + 2 * 60 + 5.
    EXPECT_EQ (countdownText(), "01:02:05");
    EXPECT_EQ (content->getConfiguredSeconds(), 3725);
    // Chooser ids are the stored index plus one, because JUCE keeps id 0 for "nothing selected".
    EXPECT_EQ (control<juce::ComboBox> ("soundChooser").getSelectedId(), 5);
    EXPECT_EQ (control<juce::Slider> ("volumeSlider").getValue(), 30.0);
    EXPECT_TRUE (control<juce::Button> ("muteToggle").getToggleState());
    EXPECT_EQ (test::readText (preferencesFile()), text);
}

TEST_F (ContentPreferencesTest, OutOfRangeFileLoadsClamped)
{
    storeAndReopen (R"({"configuredSeconds": null, "notificationSound": 7, "volume": 150})");

    // A null length becomes 0, not the default of 300, and with nothing to count down Start is
    // disabled.
    EXPECT_EQ (countdownText(), "00:00:00");
    EXPECT_FALSE (control ("startButton").isEnabled());
    EXPECT_EQ (control<juce::ComboBox> ("soundChooser").getText(), "Soft");
    EXPECT_EQ (control<juce::Slider> ("volumeSlider").getValue(), 100.0);
}

TEST_F (ContentPreferencesTest, DestructionSavesEvenWhenNothingChanged)
{
    content.reset();

    // The whole text is compared, so the order of the keys and the number format are fixed here
    // too.
    EXPECT_EQ (test::readText (preferencesFile()),
               R"({"version": 1, "configuredSeconds": 300, "notificationSound": 0, "volume": 75.0, "muted": false})");
}

// The content stays alive throughout, so each value found in the file was saved by the change
// itself and not by destruction. The synchronous notifications run the handlers before the next
// line reads the file.
TEST_F (ContentPreferencesTest, EachChangeOfAPreferenceSavesIt)
{
    control<juce::ComboBox> ("soundChooser").setSelectedId (4, juce::sendNotificationSync);
    EXPECT_EQ (stored().notificationSound, 3);

    control<juce::Slider> ("volumeSlider").setValue (20.0, juce::sendNotificationSync);
    EXPECT_EQ (stored().volume, 20.0);

    click ("muteToggle");
    EXPECT_TRUE (stored().muted);

    typeTime ("00", "42", "00");
    // Typed digits become the configured length when the field loses focus; the test calls that
    // handler directly.
    field (2).onFocusLost();
    EXPECT_EQ (stored().configuredSeconds, 42 * 60);
    EXPECT_EQ (content->getTimerPreferences().configuredSeconds, 42 * 60);
}

TEST_F (ContentPreferencesTest, NoSelectedSoundIsSavedAsTheFirst)
{
    // Id 0 means no selection, and id minus one would store -1. No notification is sent, so the
    // save has to be asked for explicitly.
    control<juce::ComboBox> ("soundChooser").setSelectedId (0, juce::dontSendNotification);
    content->saveTimerPreferences();
    EXPECT_EQ (stored().notificationSound, 0);
}

TEST_F (ContentPreferencesTest, LengthSoundVolumeAndMuteComeBackAtTheNextStart)
{
    typeTime ("01", "30", "00");
    click ("startButton");
    control<juce::ComboBox> ("soundChooser").setSelectedId (2, juce::sendNotificationSync);
    control<juce::Slider> ("volumeSlider").setValue (55.0, juce::sendNotificationSync);
    click ("muteToggle");
    // The running countdown is now below 01:30:00, so that value after reopening can only be the
    // configured length.
    tickAfter (1000);

    makeContent(); // the old content saves as it goes

    EXPECT_EQ (content->getTimerState(), TimerState::ready) << "the countdown itself is not remembered";
    EXPECT_EQ (countdownText(), "01:30:00");
    EXPECT_EQ (control<juce::ComboBox> ("soundChooser").getText(), "Chime");
    EXPECT_EQ (control<juce::Slider> ("volumeSlider").getValue(), 55.0);
    EXPECT_TRUE (control<juce::Button> ("muteToggle").getToggleState());
}

TEST_F (ContentPreferencesTest, UnwritablePreferencesFolderDoesNotStopTheTimer)
{
    content.reset(); // saves into the real folder, which is then replaced by a file
    home.stateFolder().getChildFile ("Timer").deleteRecursively();
    // With a file where the folder should be, the folder cannot be created and each save fails,
    // including the one at destruction.
    home.stateFolder().getChildFile ("Timer").replaceWithText ("not a folder");
    makeContent();

    typeTime ("00", "00", "03");
    click ("startButton");
    control<juce::Slider> ("volumeSlider").setValue (10.0, juce::sendNotificationSync);
    tickAfter (3000);

    EXPECT_EQ (content->getTimerState(), TimerState::completed);
    EXPECT_EQ (sounds.size(), 1u);
    content.reset();
    EXPECT_EQ (test::readText (home.stateFolder().getChildFile ("Timer")), "not a folder");
}

TEST_F (ContentPreferencesTest, AFileHeldAtStartIsTakenOverOnceFreeWithWhatTheUserChangedMeanwhile)
{
    if (! reopenWhileHeld())
        GTEST_SKIP() << "this process reads files without read permission";

    EXPECT_EQ (countdownText(), "00:05:00") << "the defaults while the file is held";
    click ("muteToggle");
    // Time passes while the file is still held, so neither the click nor these ticks may save
    // defaults over it.
    tickAfter (3000);
    held.reset();
    EXPECT_EQ (test::readText (preferencesFile()), lastSession) << "nothing was written over the held file";

    tickAfter (1000);

    EXPECT_EQ (countdownText(), "00:25:00") << "the last session's length comes back";
    EXPECT_EQ (control<juce::ComboBox> ("soundChooser").getText(), "Digital");
    EXPECT_EQ (control<juce::Slider> ("volumeSlider").getValue(), 30.0);
    EXPECT_TRUE (control<juce::Button> ("muteToggle").getToggleState()) << "the user's choice stays";

    const auto saved = stored();
    EXPECT_EQ (saved.configuredSeconds, 1500);
    EXPECT_EQ (saved.notificationSound, 2);
    EXPECT_EQ (saved.volume, 30.0);
    EXPECT_TRUE (saved.muted);
}

// Starting the countdown settles its length, so the file's 1500 s no longer applies: 300 s less
// one tick of a second shows 00:04:59. The other settings are still taken from the file.
TEST_F (ContentPreferencesTest, ACountdownStartedWhileTheFileWasHeldKeepsItsLength)
{
    if (! reopenWhileHeld())
        GTEST_SKIP() << "this process reads files without read permission";

    click ("startButton");
    held.reset();
    tickAfter (1000);

    EXPECT_EQ (content->getTimerState(), TimerState::running);
    EXPECT_EQ (content->getConfiguredSeconds(), 300);
    EXPECT_EQ (countdownText(), "00:04:59");
    EXPECT_EQ (stored().configuredSeconds, 300);
    EXPECT_EQ (stored().volume, 30.0) << "what the user did not touch comes from the file";
}

TEST_F (ContentPreferencesTest, AFileFreedOnlyAtQuitStillGetsBoth)
{
    if (! reopenWhileHeld())
        GTEST_SKIP() << "this process reads files without read permission";

    click ("muteToggle");
    held.reset();
    // No tick has run since the file was freed, so destruction itself must read it before saving.
    // Otherwise the defaults would replace the 1500 s, or the mute would be lost.
    content.reset(); // before the next try was due

    const auto saved = stored();
    EXPECT_EQ (saved.configuredSeconds, 1500);
    EXPECT_TRUE (saved.muted);
}

} // namespace ORVELA
