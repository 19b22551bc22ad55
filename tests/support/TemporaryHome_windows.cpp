#include "support/TemporaryHome.h"

#include <windows.h>

namespace ORVELA::test
{
namespace
{
    // JUCE's application-data directory is the user's AppData folder as the shell names it: the
    // user's registry entry below, not an environment variable.
    const wchar_t* const shellFolders = L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\User Shell Folders";

    juce::String readAppDataEntry()
    {
        wchar_t value[MAX_PATH * 2]{};
        DWORD size = sizeof (value) - sizeof (wchar_t);
        const auto found = ::RegGetValueW (HKEY_CURRENT_USER, shellFolders, L"AppData",
                                           RRF_RT_REG_SZ | RRF_RT_REG_EXPAND_SZ | RRF_NOEXPAND, nullptr, value, &size);
        return found == ERROR_SUCCESS ? juce::String (value) : juce::String();
    }

    void writeAppDataEntry (const juce::String& path)
    {
        const auto* text = path.toWideCharPointer();
        ::RegSetKeyValueW (HKEY_CURRENT_USER, shellFolders, L"AppData", REG_EXPAND_SZ, text,
                           (DWORD) ((path.length() + 1) * sizeof (wchar_t)));
    }
} // namespace

// The test programs run under Wine in a prefix of their own, one at a time, so changing the
// user's entry for the test's lifetime disturbs nobody.
TemporaryHome::TemporaryHome()
    : home (juce::File::getSpecialLocation (juce::File::tempDirectory)
                .getChildFile ("orvela-test-home-" + juce::Uuid().toString()))
{
    home.createDirectory();
    previousHome = readAppDataEntry();
    hadPreviousHome = previousHome.isNotEmpty();
    writeAppDataEntry (home.getFullPathName());
}

TemporaryHome::~TemporaryHome()
{
    if (hadPreviousHome)
        writeAppDataEntry (previousHome);
    else
        ::RegDeleteKeyValueW (HKEY_CURRENT_USER, shellFolders, L"AppData");

    home.setReadOnly (false, true);
    home.deleteRecursively();
}

} // namespace ORVELA::test
