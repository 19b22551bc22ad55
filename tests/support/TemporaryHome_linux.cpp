/*
 * Points HOME at a uniquely named folder, then restores or unsets it.
 */
#include "support/TemporaryHome.h"

#include <cstdlib>

namespace ORVELA::test
{

TemporaryHome::TemporaryHome()
    : home (juce::File::getSpecialLocation (juce::File::tempDirectory)
                .getChildFile ("orvela-test-home-" + juce::Uuid().toString()))
{
    home.createDirectory();

    // Copied before setenv, which may invalidate the pointer from getenv.
    if (const auto* value = std::getenv ("HOME"))
    {
        previousHome = value;
        hadPreviousHome = true;
    }

    ::setenv ("HOME", home.getFullPathName().toRawUTF8(), 1);
}

TemporaryHome::~TemporaryHome()
{
    if (hadPreviousHome)
        ::setenv ("HOME", previousHome.toRawUTF8(), 1);
    else
        ::unsetenv ("HOME");

    // A read-only folder would keep its entries from being deleted.
    home.setReadOnly (false, true);
    home.deleteRecursively();
}

} // namespace ORVELA::test
