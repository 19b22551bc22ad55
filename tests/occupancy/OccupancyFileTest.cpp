/*
 * Checks how occupancy entries pass between memory and their JSON file: the exact text written,
 * the entries read back, and what becomes of broken texts, bad elements and failed writes. A test
 * fills a file either through writeEntries() or with raw text, then compares what reading gives.
 * Registries a and b work on the same ghost file, so a claim by either rewrites what the other
 * left there. Reading and claiming filter differently: an entry that reads well can still be
 * dropped by the next claim when its time is stale.
 */
#include "RegistryTestFixture.h"

#include <limits>

namespace ORVELA
{
namespace
{
    using test::RegistryTest;
    using Strings = std::vector<juce::String>;

    // Matches folders as well as files beside the given one, so an empty result means that a write
    // left nothing behind under a temporary name.
    juce::Array<juce::File> temporarySiblingsOf (const juce::File& file)
    {
        return file.getParentDirectory().findChildFiles (juce::File::findFilesAndDirectories, false,
                                                         file.getFileName() + ".tmp-*");
    }
} // namespace

TEST_F (RegistryTest, WritesOneLineInTheFileFormat)
{
    // The pid does not fit in 32 bits, so narrowing it would show in the text. The fractions .5
    // and .25 are exact in binary, which keeps the expected digits predictable: 1765800000.5
    // becomes 1.7658000005e9.
    const OccupancyEntry pinned{"app-a",       {10, -20, 30, 40},     1765800000.5,
                                1765800000.25, OccupancyKind::pinned, 5000000000};

    ASSERT_TRUE (a->writeEntries (ghostFile, {pinned}));
    EXPECT_EQ (test::readText (ghostFile),
               R"([{"owner": "app-a", "x": 10, "y": -20, "width": 30, "height": 40, "updatedAt": 1.7658000005e9, )"
               R"("order": 1.76580000025e9, "pid": 5000000000, "kind": "pinned"}])");

    ASSERT_TRUE (a->writeEntries (ghostFile, {}));
    EXPECT_EQ (test::readText (ghostFile), "[]");
}

TEST_F (RegistryTest, EntriesSurviveARoundTripInOrder)
{
    // Covers a repeated owner, a negative x, a negative pid and 2147483648, one more than a signed
    // 32-bit integer holds. Comparing whole vectors makes order and milliseconds count too.
    const std::vector<OccupancyEntry> entries{
        {"app-b", {1, 2, 3, 4}, 1765800000.123, 1765799990.001, OccupancyKind::ghost, 42},
        {"app-a", {-1920, 0, 800, 600}, 1765800001.999, 1765800001.5, OccupancyKind::visible, 2147483648},
        {"app-a", {5, 5, 1, 1}, 0.0, 0.0, OccupancyKind::pinned, -3},
    };

    ASSERT_TRUE (a->writeEntries (visibleFile, entries));
    EXPECT_EQ (a->readEntries (visibleFile), entries);
    EXPECT_TRUE (temporarySiblingsOf (visibleFile).isEmpty());
}

TEST_F (RegistryTest, UnusableFilesReadAsNoEntriesAndAreReplacedByTheNextWrite)
{
    // The last text is a complete entry, but it stands outside an array and so counts as no
    // entries.
    const Strings texts{"",         "   ",  "not json",
                        "[1, 2",    "{}",   "42",
                        "\"text\"", "null", R"({"owner": "app-b", "x": 0, "y": 0, "width": 10, "height": 10})"};

    for (const auto& text : texts)
    {
        ASSERT_TRUE (ghostFile.getParentDirectory().createDirectory());
        ASSERT_TRUE (ghostFile.replaceWithText (text));
        EXPECT_TRUE (ghostEntries().empty()) << text;

        // A visible claim also puts its owner into the ghost file, which is what replaces the
        // unusable text here.
        a->claimVisible ({0, 0, 500, 520}, false);
        EXPECT_EQ (ownersOf (ghostEntries()), Strings{"app-a"}) << text;
        EXPECT_TRUE (juce::JSON::parse (test::readText (ghostFile)).isArray()) << text;
    }

    ghostFile.deleteFile();
    EXPECT_TRUE (ghostEntries().empty()) << "missing file";
    EXPECT_TRUE (a->readEntries (juce::File()).empty()) << "no path";
}

TEST_F (RegistryTest, BadElementsAreSkipped)
{
    const auto t = now();
    // Every capital T in this text is replaced by the time, so no other word in it may contain
    // one. The time is written with three decimals, and the exact comparisons with t need it to
    // have no finer part.
    const auto text = juce::String (R"([1, "text", null, [], {},
        {"x": 0, "y": 0, "width": 10, "height": 10, "updatedAt": T},
        {"owner": "", "x": 0, "y": 0, "width": 10, "height": 10, "updatedAt": T},
        {"owner": "zero-width", "x": 0, "y": 0, "width": 0, "height": 10, "updatedAt": T},
        {"owner": "negative-height", "x": 0, "y": 0, "width": 10, "height": -1, "updatedAt": T},
        {"owner": "beyond-int", "x": 2147483000, "y": 0, "width": 10000, "height": 10, "updatedAt": T},
        {"owner": "good", "x": 1, "y": 2, "width": 3, "height": 4, "updatedAt": T, "order": T, "pid": 7, "kind": "visible"},
        {"owner": "odd-values", "x": "12", "y": -1e12, "width": 2.9, "height": 5, "updatedAt": T, "pid": 1e30, "kind": "sideways"},
        {"owner": "missing-members", "width": 5, "height": 5},
        {"owner": "infinite-times", "x": 0, "y": 0, "width": 5, "height": 5, "updatedAt": 1e999, "order": -1e999}])")
                          .replace ("T", juce::String (t, 3));

    ASSERT_TRUE (ghostFile.getParentDirectory().createDirectory());
    ASSERT_TRUE (ghostFile.replaceWithText (text));
    const auto entries = ghostEntries();

    // The others fail on a missing or empty owner, on a size that is not positive, or on an edge
    // out of range: 2147483000 + 10000 is more than the largest int, 2147483647.
    ASSERT_EQ (ownersOf (entries), (Strings{"good", "odd-values", "missing-members", "infinite-times"}));
    EXPECT_EQ (entries[0], (OccupancyEntry{"good", {1, 2, 3, 4}, t, t, OccupancyKind::visible, 7}));
    // Odd numbers are converted, not refused: the string "12" gives 12, -1e12 is clamped to the
    // smallest int, and 2.9 is cut to 2.
    EXPECT_EQ (entries[1].bounds, juce::Rectangle<int> (12, std::numeric_limits<int>::min(), 2, 5));
    EXPECT_EQ (entries[1].pid, std::numeric_limits<juce::int64>::max());
    // An unknown kind falls back to ghost, as a missing one does.
    EXPECT_EQ (entries[1].kind, OccupancyKind::ghost);
    EXPECT_EQ (entries[2], (OccupancyEntry{"missing-members", {0, 0, 5, 5}, 0.0, 0.0, OccupancyKind::ghost, 0}));

    EXPECT_EQ (entries[3].updatedAt, 0.0) << "JSON text cannot hold an infinity written back";
    EXPECT_EQ (entries[3].order, 0.0);

    // The next write keeps the good ones and drops the rest (the one without a time is stale).
    b->claimVisible ({0, 0, 10, 10}, true);
    // The entry "infinite-times" goes as well: its overflowing time was read as 0.0, which is as
    // stale as having none.
    EXPECT_EQ (ownersOf (ghostEntries()), (Strings{"good", "odd-values", "app-b"}));
}

TEST_F (RegistryTest, AFailedWriteLeavesTheFileAndNoTemporarySibling)
{
    ASSERT_TRUE (a->writeEntries (ghostFile, {entry ("app-b", {0, 0, 10, 10}, now())}));
    const auto before = test::readText (ghostFile);

    // A folder with content standing where the file should be: the rename fails every time.
    ASSERT_TRUE (visibleFile.getChildFile ("in-the-way").create());
    // Creating the child made visibleFile itself a folder. The write has to report the failed
    // rename and remove its temporary file.
    EXPECT_FALSE (a->writeEntries (visibleFile, {entry ("app-a", {0, 0, 10, 10}, now())}));
    EXPECT_TRUE (temporarySiblingsOf (visibleFile).isEmpty());

    // A file standing where the folder should be.
    const auto blocked = home.folder().getChildFile ("plain-file/occupancy.json");
    ASSERT_TRUE (blocked.getParentDirectory().replaceWithText ("x"));
    // Even an empty list must report failure when its folder cannot be made.
    EXPECT_FALSE (a->writeEntries (blocked, {}));

    EXPECT_EQ (test::readText (ghostFile), before);
}

} // namespace ORVELA
