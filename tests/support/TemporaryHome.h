#pragma once

#include <juce_core/juce_core.h>

namespace ORVELA::test
{

/** Makes a fresh temporary folder JUCE's application-data directory for the lifetime of the
    object: on Linux by pointing HOME at it (the directory is ~/.config), on Windows through an
    environment variable the test prefix's AppData entry names. The folder is deleted afterwards. */
class TemporaryHome
{
public:
    TemporaryHome();
    ~TemporaryHome();

    const juce::File& folder() const noexcept { return home; }

    /** The ORVELA state folder inside this home. */
    juce::File stateFolder() const;

private:
    juce::File home;
    juce::String previousHome;
    bool hadPreviousHome = false;
};

/** Reads a whole file as text (empty when missing). */
juce::String readText (const juce::File& file);

} // namespace ORVELA::test
