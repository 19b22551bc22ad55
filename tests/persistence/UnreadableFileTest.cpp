/*
 * Checks how the JSON reader, the settings store and the timer preferences treat a state file that
 * is present but cannot be opened. The tests put known text in a file under a temporary home, take
 * reading away with a scoped guard and read it. The two tests that save let the guard's scope end
 * first, so the file can be written again and only the remembered failed read can hold the save
 * back. Where the guard has no effect, the tests skip.
 */
#include "support/UnreadableFile.h"
#include "persistence/JsonFile.h"
#include "persistence/SettingsStore.h"
#include "persistence/TimerPreferences.h"
#include "support/TemporaryHome.h"

#include <gtest/gtest.h>

namespace ORVELA
{
namespace
{
    /** A state file another program keeps from us (held open, or its permissions changed) still
        holds the user's data: it must read as unreadable, not as missing, and never be written over
        with defaults. */
    class UnreadableFileTest : public ::testing::Test
    {
    protected:
        test::TemporaryHome home;
        juce::File file = home.folder().getChildFile ("Core/state.json");

        void SetUp() override
        {
            ASSERT_TRUE (file.getParentDirectory().createDirectory());
            ASSERT_TRUE (file.replaceWithText (R"({"kept": true})"));
        }
    };
} // namespace

TEST_F (UnreadableFileTest, APresentFileThatCannotBeReadIsToldFromAMissingOne)
{
    EXPECT_FALSE (readJsonFileContents (home.folder().getChildFile ("missing.json")).unreadable);
    EXPECT_FALSE (readJsonFileContents (home.folder()).unreadable) << "a folder is no state file";
    // Shows that the file reads normally first, so the failure below can only come from the hold.
    EXPECT_TRUE ((bool) readJsonFileContents (file).value["kept"]);

    const test::UnreadableFile held (file);

    if (! held.isUnreadable())
        GTEST_SKIP() << "this user reads files without read permission";

    const auto contents = readJsonFileContents (file);
    EXPECT_TRUE (contents.unreadable);
    EXPECT_TRUE (contents.value.isVoid());
}

TEST_F (UnreadableFileTest, SettingsThatCouldNotBeReadAreNeverSavedOver)
{
    const auto usersText = R"({"settings": {"ghostScale": 0.35, "pinned": true}})";
    ASSERT_TRUE (file.replaceWithText (usersText));
    const SettingsStore store (file);
    PersistentState loaded;

    {
        const test::UnreadableFile held (file);

        if (! held.isUnreadable())
            GTEST_SKIP() << "this user reads files without read permission";

        loaded = store.load();
    }

    EXPECT_EQ (loaded, PersistentState{}) << "defaults for this session";
    // Gives the save something other than the loaded defaults to write.
    loaded.visible = {{120, 140, 500, 520}, {0, 0, 1920, 1080}, 1.0, true};
    store.save (loaded);
    EXPECT_EQ (test::readText (file), juce::String (usersText));

    // A second store has no memory of the failed read, as after a restart, and must find the
    // user's pinned value.
    const SettingsStore nextRun (file);
    EXPECT_TRUE (nextRun.load().settings.pinned);
}

TEST_F (UnreadableFileTest, TimerPreferencesThatCouldNotBeReadAreNeverWrittenOver)
{
    const auto usersText = R"({"configuredSeconds": 1500, "notificationSound": 3, "volume": 20.0, "muted": true})";
    ASSERT_TRUE (file.replaceWithText (usersText));
    TimerPreferences read;

    {
        const test::UnreadableFile held (file);

        if (! held.isUnreadable())
            GTEST_SKIP() << "this user reads files without read permission";

        read = readTimerPreferences (file);
    }

    EXPECT_TRUE (read.fileUnreadable);
    EXPECT_EQ (read.configuredSeconds, TimerPreferences{}.configuredSeconds);
    read.configuredSeconds = 60;
    // The preferences still carry the flag from the failed read, so the write is refused although
    // the file is free by now.
    EXPECT_FALSE (writeTimerPreferences (read));
    EXPECT_EQ (test::readText (file), juce::String (usersText));
    EXPECT_FALSE (readTimerPreferences (file).fileUnreadable);
}

} // namespace ORVELA
