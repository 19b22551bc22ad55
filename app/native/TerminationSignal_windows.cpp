#include "app/native/TerminationSignal.h"

#include <juce_events/juce_events.h>

#include <windows.h>

namespace ORVELA
{
namespace
{
    /** Runs the application's shutdown (which saves, and gives back the shared places) now, on
        the message thread. Once the system has been told that the session may end, the process
        can be ended at any moment, so a quit message posted for later might never be read. The
        application's shutdown may run again at the regular quit; it then has nothing left to do. */
    void shutDownNow()
    {
        if (auto* application = juce::JUCEApplicationBase::getInstance())
            application->shutdown();

        juce::JUCEApplicationBase::quit();
    }

    LRESULT CALLBACK sessionWindowProcedure (HWND window, UINT message, WPARAM wParam, LPARAM lParam)
    {
        if (message == WM_QUERYENDSESSION)
            return TRUE; // nothing to ask: the state is saved at WM_ENDSESSION

        if (message == WM_ENDSESSION)
        {
            if (wParam != FALSE)
                shutDownNow();

            return 0;
        }

        return ::DefWindowProcW (window, message, wParam, lParam);
    }

    /** A hidden top-level window: the system asks every top-level window before the session ends
        (a message-only window is not asked). */
    void createSessionWindow()
    {
        WNDCLASSW windowClass{};
        windowClass.lpfnWndProc = sessionWindowProcedure;
        windowClass.hInstance = ::GetModuleHandleW (nullptr);
        windowClass.lpszClassName = L"ORVELASessionWatch";

        if (::RegisterClassW (&windowClass) != 0)
            ::CreateWindowExW (0, windowClass.lpszClassName, L"", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr,
                               windowClass.hInstance, nullptr);
    }

    BOOL WINAPI onConsoleEvent (DWORD event)
    {
        if (event == CTRL_C_EVENT || event == CTRL_BREAK_EVENT)
        {
            juce::MessageManager::callAsync ([] { juce::JUCEApplicationBase::quit(); });
            return TRUE;
        }

        // The console closes, or the user logs off or shuts down: the process ends as soon as this
        // returns, so the message thread saves first while this thread waits for it.
        juce::WaitableEvent saved;
        juce::MessageManager::callAsync (
            [&saved]
            {
                shutDownNow();
                saved.signal();
            });
        saved.wait (4000); // the system ends the process after five seconds in any case
        return TRUE;
    }
} // namespace

void installTerminationSignalHandler()
{
    createSessionWindow();
    ::SetConsoleCtrlHandler (onConsoleEvent, TRUE);
}

} // namespace ORVELA
