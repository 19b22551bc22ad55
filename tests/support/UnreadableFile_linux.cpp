/*
 * Removes all permissions from a file and sets mode 0644 on destruction.
 */
#include "support/UnreadableFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace ORVELA::test
{

UnreadableFile::UnreadableFile (const juce::File& fileToHold)
    : file (fileToHold)
{
    ::chmod (file.getFullPathName().toRawUTF8(), 0);
}

UnreadableFile::~UnreadableFile() { ::chmod (file.getFullPathName().toRawUTF8(), 0644); }

// Tries a real open, because a changed mode alone does not prove that reading fails.
bool UnreadableFile::isUnreadable() const
{
    const auto descriptor = ::open (file.getFullPathName().toRawUTF8(), O_RDONLY | O_CLOEXEC);

    if (descriptor < 0)
        return true;

    ::close (descriptor);
    return false;
}

} // namespace ORVELA::test
