#pragma once

#include "support/TemporaryHome.h"

#include <gtest/gtest.h>

namespace ORVELA
{

/** A state folder in a temporary home, and hostile files written into it. */
class HostileFileTest : public ::testing::Test
{
protected:
    test::TemporaryHome home;
    juce::File folder = home.folder().getChildFile ("state");

    juce::File write (const juce::String& name, const juce::String& text)
    {
        folder.createDirectory();
        const auto file = folder.getChildFile (name);
        file.replaceWithText (text);
        return file;
    }
};

} // namespace ORVELA
