#include "support/TemporaryHome.h"

#include <windows.h>

namespace ORVELA::test
{
namespace
{
    // JUCE's application-data directory is the user's AppData folder as the shell names it. In the
    // tests' Wine prefix that entry reads %ORVELA_TEST_APPDATA% (windows/WindowsTests.cmake sets it),
    // which the shell expands from this process's environment.
    const wchar_t* const variable = L"ORVELA_TEST_APPDATA";

    juce::String readVariable()
    {
        wchar_t value[32768]{};
        return ::GetEnvironmentVariableW (variable, value, 32767) > 0 ? juce::String (value) : juce::String();
    }
} // namespace

TemporaryHome::TemporaryHome()
    : home (juce::File::getSpecialLocation (juce::File::tempDirectory)
                .getChildFile ("orvela-test-home-" + juce::Uuid().toString()))
{
    home.createDirectory();
    previousHome = readVariable();
    hadPreviousHome = previousHome.isNotEmpty();
    ::SetEnvironmentVariableW (variable, home.getFullPathName().toWideCharPointer());
}

TemporaryHome::~TemporaryHome()
{
    ::SetEnvironmentVariableW (variable, hadPreviousHome ? previousHome.toWideCharPointer() : nullptr);
    home.setReadOnly (false, true);
    home.deleteRecursively();
}

} // namespace ORVELA::test
