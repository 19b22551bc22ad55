#include "persistence/FileChangeCheck.h"
#include "support/FileTimes.h"
#include "support/TemporaryHome.h"

#include <gtest/gtest.h>

namespace ORVELA
{
namespace
{
    /** Looks at files as if an hour had passed since they were last changed, so that every file
        counts as settled. */
    juce::int64 anHourLater() { return wallClockNanoseconds() + 3'600'000'000'000; }

    class FileChangeCheckTest : public ::testing::Test
    {
    protected:
        test::TemporaryHome home;
        juce::File file = home.folder().getChildFile ("shared.json");
        FileChangeCheck check{anHourLater};
    };
} // namespace

TEST_F (FileChangeCheckTest, ASettledFileIsUnchangedUntilItIsReplacedRewrittenOrRemoved)
{
    struct Change
    {
        const char* what;
        std::function<void (const juce::File&)> apply;
    };

    const std::vector<Change> changes{
        {"replaced by a rename, same size",
         [] (const juce::File& f)
         {
             const auto sibling = f.getSiblingFile ("sibling");
             ASSERT_TRUE (sibling.replaceWithText ("[2]"));
             ASSERT_TRUE (sibling.moveFileTo (f));
         }},
        {"grown in place", [] (const juce::File& f) { ASSERT_TRUE (f.appendText ("  ")); }},
        {"removed", [] (const juce::File& f) { ASSERT_TRUE (f.deleteFile()); }},
    };

    for (const auto& change : changes)
    {
        SCOPED_TRACE (change.what);
        ASSERT_TRUE (file.replaceWithText ("[1]"));
        check.remember (file);
        EXPECT_TRUE (check.isUnchanged (file));
        EXPECT_TRUE (check.isUnchanged (file)) << "asking does not change the answer";

        change.apply (file);
        EXPECT_FALSE (check.isUnchanged (file));
    }
}

TEST_F (FileChangeCheckTest, AMissingFileStaysUnchangedUntilItAppears)
{
    EXPECT_FALSE (check.isUnchanged (file)) << "nothing remembered yet";
    check.remember (file);
    EXPECT_TRUE (check.isUnchanged (file));

    ASSERT_TRUE (file.replaceWithText ("[]"));
    EXPECT_FALSE (check.isUnchanged (file));
}

TEST_F (FileChangeCheckTest, AFileChangedJustBeforeItWasRememberedIsNotTrusted)
{
    // File times are coarse: a second change of the same size within the same tick would leave
    // every field of the status as it was. Such a file is read again until it has settled.
    FileChangeCheck realTime;
    ASSERT_TRUE (file.replaceWithText ("[1]"));
    realTime.remember (file);
    EXPECT_FALSE (realTime.isUnchanged (file));
}

TEST_F (FileChangeCheckTest, WholeSecondFileTimesMustBeSeveralSecondsOldToBeTrusted)
{
    // On a file system that keeps whole seconds, a change half a second after the remembered one
    // can leave the time as it was.
    const auto setModified = [this] (juce::int64 nanoseconds)
    { ASSERT_TRUE (test::setModificationTime (file, nanoseconds)); };

    ASSERT_TRUE (file.replaceWithText ("[1]"));
    const auto wholeSecond = wallClockNanoseconds() / 1'000'000'000 * 1'000'000'000;
    FileChangeCheck aSecondLater ([] { return wallClockNanoseconds() + 1'000'000'000; });

    setModified (wholeSecond);
    aSecondLater.remember (file);
    EXPECT_FALSE (aSecondLater.isUnchanged (file)) << "whole seconds";

    setModified (wholeSecond + 300'000'000);
    aSecondLater.remember (file);
    EXPECT_TRUE (aSecondLater.isUnchanged (file)) << "a fraction of a second shows finer times";
}

TEST_F (FileChangeCheckTest, AParsedFileIsParsedAgainOnlyWhenItChanged)
{
    ParsedFile<juce::String> parsed (anHourLater);
    auto parses = 0;
    const auto parse = [&parses] (const juce::File& f)
    {
        ++parses;
        return f.loadFileAsString();
    };

    ASSERT_TRUE (file.replaceWithText ("[1]"));
    EXPECT_EQ (parsed.read (file, parse), "[1]");
    EXPECT_EQ (parsed.read (file, parse), "[1]");
    EXPECT_EQ (parses, 1);

    const auto sibling = file.getSiblingFile ("sibling");
    ASSERT_TRUE (sibling.replaceWithText ("[2]"));
    ASSERT_TRUE (sibling.moveFileTo (file));
    EXPECT_EQ (parsed.read (file, parse), "[2]");
    EXPECT_EQ (parses, 2);
}

} // namespace ORVELA
