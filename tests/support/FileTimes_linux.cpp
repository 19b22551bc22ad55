/*
 * Sets a file's modification time through utimensat.
 */
#include "support/FileTimes.h"

#include <fcntl.h>
#include <sys/stat.h>

namespace ORVELA::test
{

bool setModificationTime (const juce::File& file, juce::int64 nanosecondsSince1970)
{
    // The first entry leaves the access time alone; 1'500'000'000 becomes 1 s and 500'000'000 ns.
    const struct timespec times[2] = {
        {0, UTIME_OMIT},
        {(time_t) (nanosecondsSince1970 / 1'000'000'000), (long) (nanosecondsSince1970 % 1'000'000'000)}};
    return ::utimensat (AT_FDCWD, file.getFullPathName().toRawUTF8(), times, 0) == 0;
}

} // namespace ORVELA::test
