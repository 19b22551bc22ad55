#include "app/native/TerminationSignal.h"

#include "app/native/HiddenWindow_windows.h"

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

        // taskkill and installers post WM_CLOSE to every top-level window of the process; the
        // main window quits on it, and this one must stay to hear the session's end until then.
        if (message == WM_CLOSE)
            return 0;

        if (message == WM_ENDSESSION)
        {
            if (wParam != FALSE)
                shutDownNow();

            return 0;
        }

        return ::DefWindowProcW (window, message, wParam, lParam);
    }
} // namespace

void installTerminationSignalHandler()
{
    // The program is a GUI program with no console, so no console handler: only the session's
    // end needs saving here. A top-level window: the system asks every top-level window before
    // the session ends (a message-only window is not asked).
    createHiddenWindow (L"ORVELASessionWatch", sessionWindowProcedure, nullptr);
}

} // namespace ORVELA
