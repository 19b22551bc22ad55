/*
 * Holds a file open without sharing until destruction.
 */
#include "support/UnreadableFile.h"

#include <windows.h>

namespace ORVELA::test
{

UnreadableFile::UnreadableFile (const juce::File& fileToHold)
    : file (fileToHold)
{
    const auto opened = ::CreateFileW (file.getFullPathName().toWideCharPointer(), GENERIC_READ, 0, nullptr,
                                       OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    // CreateFileW reports failure as INVALID_HANDLE_VALUE, so it is turned into the null that the
    // destructor and isUnreadable test for.
    handle = opened == INVALID_HANDLE_VALUE ? nullptr : opened;
}

UnreadableFile::~UnreadableFile()
{
    if (handle != nullptr)
        ::CloseHandle (handle);
}

bool UnreadableFile::isUnreadable() const { return handle != nullptr; }

} // namespace ORVELA::test
