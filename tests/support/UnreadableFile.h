#pragma once

#include "support/FilePermissions.h"

#include <juce_core/juce_core.h>

namespace ORVELA::test
{

/** Keeps a present file from being read by this process for the lifetime of the object, as
    another program can: on Windows by holding it open without sharing (as a sync or
    virus-scanning tool may), on Linux by taking away its read permission, which then binds root
    too in the calling thread (see FilePermissionsBindRoot). */
class UnreadableFile
{
public:
    explicit UnreadableFile (const juce::File& file);
    ~UnreadableFile();

    /** False when this process can still read the file (a system that ignores permissions); the
        test should then skip. */
    bool isUnreadable() const;

    UnreadableFile (const UnreadableFile&) = delete;
    UnreadableFile& operator= (const UnreadableFile&) = delete;

private:
    juce::File file;
    void* handle = nullptr;
    FilePermissionsBindRoot permissionsBind;
};

} // namespace ORVELA::test
