#include "app/WindowRenderer.h"

#include <windows.h>

namespace ORVELA
{
namespace
{
    /** Wine's ntdll exports wine_get_version; Windows' does not. */
    bool runsUnderWine()
    {
        const auto ntdll = ::GetModuleHandleW (L"ntdll.dll");
        return ntdll != nullptr && ::GetProcAddress (ntdll, "wine_get_version") != nullptr;
    }
} // namespace

void chooseWindowRenderer (juce::ComponentPeer& peer)
{
    // JUCE lists its software renderer first.
    if (runsUnderWine())
        peer.setCurrentRenderingEngine (0);
}

} // namespace ORVELA
