#include "support/UnreadableFile.h"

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

bool UnreadableFile::isUnreadable() const { return ::access (file.getFullPathName().toRawUTF8(), R_OK) != 0; }

} // namespace ORVELA::test
