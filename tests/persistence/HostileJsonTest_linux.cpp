// Paths in the state folder that name no regular file (a device, a named pipe, a folder) read as
// no file, without waiting for ever.

#include "persistence/JsonFile.h"

#include "HostileFileFixture.h"

#include <sys/stat.h>

namespace ORVELA
{

TEST_F (HostileFileTest, PathsNamingNoRegularFileReadAsNoFile)
{
    folder.createDirectory();

    // A device that never ends and a pipe no one writes to would make a reader wait for ever.
    const auto endless = folder.getChildFile ("endless.json");
    ASSERT_TRUE (juce::File ("/dev/zero").createSymbolicLink (endless, true));
    EXPECT_TRUE (readJsonFile (endless).isVoid());

    const auto pipe = folder.getChildFile ("pipe.json");
    ASSERT_EQ (::mkfifo (pipe.getFullPathName().toRawUTF8(), 0600), 0);
    EXPECT_TRUE (readJsonFile (pipe).isVoid());

    EXPECT_TRUE (readJsonFile (folder).isVoid());
    EXPECT_TRUE (readJsonFile (folder.getChildFile ("missing.json")).isVoid());
}

} // namespace ORVELA
