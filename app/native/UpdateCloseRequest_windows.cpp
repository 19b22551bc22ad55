#include "app/native/UpdateCloseRequest.h"

#include <juce_events/juce_events.h>

#include <windows.h>

#include <algorithm>
#include <string>

namespace ORVELA
{
namespace
{
    constexpr DWORD longestPath = 32768;

    /** The program's own file as the installer names it: the full path in its long form (it may
        have been started through an 8.3 short name), in lower case, with '/' for '\'. */
    std::wstring normalisedExecutablePath()
    {
        std::wstring path (longestPath, L'\0');
        path.resize (::GetModuleFileNameW (nullptr, path.data(), longestPath));

        std::wstring longPath (longestPath, L'\0');
        const auto longLength = ::GetLongPathNameW (path.c_str(), longPath.data(), longestPath);

        if (longLength > 0 && longLength < longestPath)
            path = longPath.substr (0, longLength);

        if (! path.empty())
            ::CharLowerBuffW (path.data(), (DWORD) path.size());

        std::replace (path.begin(), path.end(), L'\\', L'/');
        return path;
    }

    /** Runs on a thread of the system's wait pool: the quit itself belongs to the message thread,
        where it ends the message loop and the application's shutdown saves and gives back the
        shared places. */
    VOID CALLBACK onCloseRequested (PVOID, BOOLEAN)
    {
        juce::MessageManager::callAsync ([] { juce::JUCEApplicationBase::quit(); });
    }
} // namespace

void listenForUpdateCloseRequest()
{
    const auto path = normalisedExecutablePath();

    if (path.empty())
        return;

    // Both handles stay open until the process ends; the system then closes them. Manual reset:
    // one request reaches every copy from this file, and the installer resets the event once
    // they are gone.
    const auto closeRequest = ::CreateEventW (nullptr, TRUE, FALSE, (L"Local\\orvela-timer-close:" + path).c_str());

    if (closeRequest == nullptr)
        return;

    HANDLE wait = nullptr;
    const auto heard =
        ::RegisterWaitForSingleObject (&wait, closeRequest, onCloseRequested, nullptr, INFINITE, WT_EXECUTEONLYONCE);

    if (heard == FALSE)
        return;

    // Made only once the request is heard: a copy the installer finds running can be asked to close.
    ::CreateMutexW (nullptr, FALSE, (L"Local\\orvela-timer-running:" + path).c_str());
}

} // namespace ORVELA
