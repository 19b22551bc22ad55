/*
 * Covers what happens when a settings or preferences file could not be read at first: retries are
 * paced by times the caller passes in, and once the file is read, its values are merged with those
 * in use. The merge compares three states, so a field still equal to its starting value takes the
 * file's, and a changed one is kept.
 */
#include "persistence/HeldFile.h"

#include <gtest/gtest.h>

namespace ORVELA
{
namespace
{
    Settings storedSettings()
    {
        Settings stored;
        stored.ghostScale = 0.3;
        stored.darkTheme = false;
        stored.baseColour = juce::Colour (0xff2040c0);
        stored.pinned = true;
        return stored;
    }
} // namespace

TEST (HeldFileMerge, ValuesLeftAsTheyStartedTakeTheFilesAndChangedOnesStay)
{
    const Settings atStart;
    auto current = atStart;
    current.baseColour = juce::Colour (0xffff3b30); // the user's choice meanwhile

    const auto merged = adoptStoredSettings (atStart, current, storedSettings());

    auto expected = storedSettings();
    expected.baseColour = current.baseColour;
    EXPECT_EQ (merged, expected);
}

// The file turns the border off and the user the label, so a field-by-field merge would leave both
// off. As the user's change has to stay, the border is what comes back on.
TEST (HeldFileMerge, BorderAndLabelTakenFromEitherSideAreNeverBothOff)
{
    const Settings atStart;
    auto current = atStart;
    current.labelEnabled = false;
    auto stored = atStart;
    stored.borderEnabled = false;

    const auto merged = adoptStoredSettings (atStart, current, stored);
    EXPECT_TRUE (merged.borderEnabled || merged.labelEnabled);
    EXPECT_FALSE (merged.labelEnabled) << "the user's change stays";
}

TEST (HeldFileMerge, PreferencesKeepTheirFileAndCanBeWrittenAgain)
{
    TimerPreferences atStart;
    atStart.file = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("prefs.json");
    // Set at the start and unchanged since, this flag takes the stored false like other untouched
    // fields, while muted keeps the user's true.
    atStart.fileUnreadable = true;
    auto current = atStart;
    current.muted = true;
    TimerPreferences stored;
    stored.file = atStart.file;
    stored.configuredSeconds = 1500;
    stored.volume = 30.0;

    const auto merged = adoptStoredPreferences (atStart, current, stored);
    EXPECT_EQ (merged.file, atStart.file);
    EXPECT_FALSE (merged.fileUnreadable);
    EXPECT_EQ (merged.configuredSeconds, 1500);
    EXPECT_EQ (merged.volume, 30.0);
    EXPECT_TRUE (merged.muted);
    EXPECT_EQ (merged.notificationSound, 0);
}

TEST (HeldFileRetry, TriesAgainOnceASecondUntilTheFileIsRead)
{
    HeldFileRetry retry;
    EXPECT_FALSE (retry.isDue (0.0)) << "nothing is held";

    // Times are in milliseconds: held at 5000 means due from exactly 6000. Another failure at 6000
    // moves that to 7000, so 6500 is too early.
    retry.stillHeld (5000.0);
    EXPECT_FALSE (retry.isDue (5999.0));
    EXPECT_TRUE (retry.isDue (6000.0));

    retry.stillHeld (6000.0);
    EXPECT_FALSE (retry.isDue (6500.0));

    retry.released();
    EXPECT_FALSE (retry.isDue (1.0e9));
}

} // namespace ORVELA
