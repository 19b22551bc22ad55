/*
 * Checks reading and writing of the timer preferences, a small JSON record whose path comes from
 * StatePaths. Tests build the expected record with record() and compare it with what
 * readTimerPreferences finds, either after loadText has written raw text or after
 * writeTimerPreferences has saved a record. Others look for traces: reading must change nothing on
 * disk, and a save must leave no temporary file beside the target. The last test reads from a
 * second thread while saves run.
 */
#include "persistence/TimerPreferences.h"
#include "foundation/StatePaths.h"
#include "support/TemporaryHome.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace ORVELA
{
namespace
{
    class TimerPreferencesTest : public ::testing::Test
    {
    protected:
        // This has to stay before file, whose path is looked up while the fixture is being
        // constructed; otherwise the lookup would run before the temporary home exists.
        test::TemporaryHome home;
        juce::File file = StatePaths::forCurrentUser().timerPreferencesFile();

        TimerPreferences loadText (const juce::String& text)
        {
            file.getParentDirectory().createDirectory();
            file.replaceWithText (text);
            return readTimerPreferences (file);
        }

        // Sets file as well, because writeTimerPreferences takes no separate path and finds its
        // target in the record.
        TimerPreferences record (int seconds, int sound, double volume, bool muted) const
        {
            TimerPreferences preferences;
            preferences.file = file;
            preferences.configuredSeconds = seconds;
            preferences.notificationSound = sound;
            preferences.volume = volume;
            preferences.muted = muted;
            return preferences;
        }

        // Finds leftovers of a save by their name, the target's name followed by ".tmp-", directly
        // in its folder. Folders are included, so a leftover of either kind counts.
        juce::Array<juce::File> temporarySiblings() const
        {
            return file.getParentDirectory().findChildFiles (juce::File::findFilesAndDirectories, false,
                                                             file.getFileName() + ".tmp-*");
        }
    };

    /** Reads through one open descriptor up to its end. (juce::File::loadFileAsString takes the
        length from the path, which may already name the next file.) */
    juce::String readToEnd (const juce::File& file)
    {
        juce::FileInputStream in (file);
        juce::MemoryOutputStream text;
        char chunk[256];

        // A file that does not open gives 0 at once, so the result is an empty text. The loop also
        // ends on a negative count, which keeps a read error from reaching the cast to size_t.
        for (auto n = in.openedOk() ? in.read (chunk, sizeof (chunk)) : 0; n > 0; n = in.read (chunk, sizeof (chunk)))
            text.write (chunk, (size_t) n);

        return text.toString();
    }

    // Each row spells out all four values, so rows that lack a key also pin its default: 300, 0,
    // 75.0 or false.
    struct StoredCase
    {
        const char* text;
        int seconds;
        int sound;
        double volume;
        bool muted;

        friend void PrintTo (const StoredCase& c, std::ostream* os) { *os << c.text; }
    };

    class StoredFilesTest : public TimerPreferencesTest, public ::testing::WithParamInterface<StoredCase>
    {
    };
} // namespace

TEST_F (TimerPreferencesTest, MissingFileGivesTheDefaultsAndReadingWritesNothing)
{
    // The names are compared with literals because the other tests take the path from StatePaths
    // and would follow a changed one without notice.
    EXPECT_EQ (file.getFileName(), "local.orvela.timer.json");
    EXPECT_EQ (file.getParentDirectory().getFileName(), "Timer");

    EXPECT_EQ (readTimerPreferences (file), record (300, 0, 75.0, false));
    EXPECT_FALSE (home.stateFolder().exists()) << "reading created something";
}

TEST_F (TimerPreferencesTest, ReadingLeavesAnExistingFileUntouched)
{
    // Both values are out of range on purpose: a reader that wrote its clamped values back would
    // change this text.
    const juce::String text = R"({"configuredSeconds": 400000, "volume": -3})";
    loadText (text);
    // Taken after the read inside loadText, so the time guards the second read only, while the
    // text comparison covers both.
    const auto modified = file.getLastModificationTime();

    readTimerPreferences (file);

    EXPECT_EQ (file.loadFileAsString(), text);
    EXPECT_EQ (file.getLastModificationTime(), modified);
    EXPECT_TRUE (temporarySiblings().isEmpty());
}

TEST_F (TimerPreferencesTest, FolderInPlaceOfTheFileGivesTheDefaults)
{
    file.createDirectory();
    EXPECT_EQ (readTimerPreferences (file), record (300, 0, 75.0, false));
}

TEST_P (StoredFilesTest, LoadsAsExpected)
{
    const auto& c = GetParam();
    EXPECT_EQ (loadText (c.text), record (c.seconds, c.sound, c.volume, c.muted));
}

// A missing key gives the default, but a key that is present is converted first and then clamped,
// whatever its type. An array or object therefore counts as 0: a volume of {"a": 1} loads as 0.0,
// not as 75.0. This differs from the settings file, where a wrong type leaves the default.
INSTANTIATE_TEST_SUITE_P (
    Table, StoredFilesTest,
    ::testing::Values (
        // Unusable files: defaults.
        StoredCase{"", 300, 0, 75.0, false}, StoredCase{"not json", 300, 0, 75.0, false},
        StoredCase{"[1, 2]", 300, 0, 75.0, false}, StoredCase{"42", 300, 0, 75.0, false},
        StoredCase{"null", 300, 0, 75.0, false}, StoredCase{R"({"configuredSeconds": )", 300, 0, 75.0, false},
        StoredCase{"{}", 300, 0, 75.0, false},
        // Values in range, and a version the program does not know.
        StoredCase{R"({"version": 1, "configuredSeconds": 90, "notificationSound": 2, "volume": 42.5, "muted": true})",
                   90, 2, 42.5, true},
        StoredCase{R"({"version": 2, "configuredSeconds": 60})", 60, 0, 75.0, false},
        // Out of range: clamped.
        StoredCase{R"({"configuredSeconds": 400000})", 359999, 0, 75.0, false},
        StoredCase{R"({"configuredSeconds": -5})", 0, 0, 75.0, false},
        StoredCase{R"({"configuredSeconds": 1e12})", 359999, 0, 75.0, false},
        StoredCase{R"({"configuredSeconds": 99999999999999999999999})", 359999, 0, 75.0, false},
        StoredCase{R"({"notificationSound": 7})", 300, 4, 75.0, false},
        StoredCase{R"({"notificationSound": -1})", 300, 0, 75.0, false},
        StoredCase{R"({"volume": 150})", 300, 0, 100.0, false}, StoredCase{R"({"volume": -3})", 300, 0, 0.0, false},
        // Other JSON types convert as juce::var converts them; a present null counts as 0.
        StoredCase{R"({"configuredSeconds": "120"})", 120, 0, 75.0, false},
        StoredCase{R"({"configuredSeconds": null})", 0, 0, 75.0, false},
        StoredCase{R"({"configuredSeconds": 61.9})", 61, 0, 75.0, false},
        StoredCase{R"({"configuredSeconds": [5], "volume": {"a": 1}})", 0, 0, 0.0, false},
        StoredCase{R"({"notificationSound": true})", 300, 1, 75.0, false},
        StoredCase{R"({"volume": "55.5"})", 300, 0, 55.5, false}, StoredCase{R"({"muted": 1})", 300, 0, 75.0, true},
        StoredCase{R"({"muted": null})", 300, 0, 75.0, false}, StoredCase{R"({"muted": "true"})", 300, 0, 75.0, true}));

TEST_F (TimerPreferencesTest, SaveWritesOneLineWithTheKeysInOrder)
{
    ASSERT_TRUE (writeTimerPreferences (record (3725, 3, 42.5, true)));

    EXPECT_EQ (test::readText (file),
               R"({"version": 1, "configuredSeconds": 3725, "notificationSound": 3, "volume": 42.5, "muted": true})");
    EXPECT_TRUE (temporarySiblings().isEmpty());
}

TEST_F (TimerPreferencesTest, SaveClampsTheWrittenValuesOnly)
{
    // The record is const and keeps its 400000 and 9; the limits show only in the file and in what
    // is read back from it.
    const auto outOfRange = record (400000, 9, 150.0, false);
    ASSERT_TRUE (writeTimerPreferences (outOfRange));

    EXPECT_EQ (
        test::readText (file),
        R"({"version": 1, "configuredSeconds": 359999, "notificationSound": 4, "volume": 100.0, "muted": false})");
    EXPECT_EQ (readTimerPreferences (file), record (359999, 4, 100.0, false));
}

TEST_F (TimerPreferencesTest, SaveReplacesAnEarlierFile)
{
    // The two records differ in all four values, so anything left over from the first save would
    // show.
    ASSERT_TRUE (writeTimerPreferences (record (10, 1, 20.0, false)));
    ASSERT_TRUE (writeTimerPreferences (record (20, 2, 30.0, true)));

    EXPECT_EQ (readTimerPreferences (file), record (20, 2, 30.0, true));
    EXPECT_TRUE (temporarySiblings().isEmpty());
}

TEST_F (TimerPreferencesTest, UnwritableFolderFailsQuietlyAndKeepsTheRecord)
{
    // A plain file where the "Timer" folder belongs: the folder cannot be created.
    file.getParentDirectory().getParentDirectory().createDirectory();
    file.getParentDirectory().replaceWithText ("in the way");
    const auto wanted = record (42, 1, 10.0, true);

    // The return value is the only report of the failure. The file in the way must keep its text,
    // and a later read falls back to the defaults.
    EXPECT_FALSE (writeTimerPreferences (wanted));
    EXPECT_EQ (test::readText (file.getParentDirectory()), "in the way");
    EXPECT_EQ (readTimerPreferences (file), record (300, 0, 75.0, false));
}

TEST_F (TimerPreferencesTest, AnEmptyFolderInPlaceOfTheFileGivesWayToTheNextSave)
{
    // Creates the missing parent folders too, and leaves an empty folder under the file's own
    // name.
    file.createDirectory();

    EXPECT_TRUE (writeTimerPreferences (record (42, 1, 10.0, true)));
    EXPECT_TRUE (file.existsAsFile());
    EXPECT_EQ (readTimerPreferences (file), record (42, 1, 10.0, true));
}

TEST_F (TimerPreferencesTest, AFolderWithContentInPlaceOfTheFileIsNeitherReplacedNorLittered)
{
    file.createDirectory();
    file.getChildFile ("keep").replaceWithText ("x");

    // The target cannot be replaced while it holds a file, so the save must report failure and
    // also remove any temporary file it made.
    EXPECT_FALSE (writeTimerPreferences (record (42, 1, 10.0, true)));
    EXPECT_TRUE (file.getChildFile ("keep").existsAsFile());
    EXPECT_TRUE (temporarySiblings().isEmpty());
}

TEST_F (TimerPreferencesTest, ReaderNeverSeesTheFileMissingOrHalfWritten)
{
    // The file has to exist before the reader starts, or its first reads would be counted as
    // unreadable.
    ASSERT_TRUE (writeTimerPreferences (record (1, 0, 75.0, false)));

    // The old file stays whole until the new one replaces it in one rename: a reader looking
    // while saves run finds either the old or the new content, never nothing.
    std::atomic<bool> saving{true};
    // The reader thread only counts, and the check is made after join. An empty text from a failed
    // open and a text cut short both fail to parse as an object, so both are counted.
    std::atomic<int> unreadable{0};
    std::thread reader (
        [&]
        {
            while (saving)
                if (! juce::JSON::parse (readToEnd (file)).isObject())
                    ++unreadable;
        });

    // i % 5 stays within 0 to 4, the range a save allows for the sound, so no record is clamped.
    // The last one has i = 299: sound 4, and not muted because 299 is odd.
    for (int i = 0; i < 300; ++i)
        writeTimerPreferences (record (i, i % 5, 50.0, i % 2 == 0));

    // This must come before join, since the reader loops until the flag is cleared.
    saving = false;
    reader.join();

    EXPECT_EQ (unreadable.load(), 0);
    EXPECT_EQ (readTimerPreferences (file), record (299, 4, 50.0, false));
}

} // namespace ORVELA
