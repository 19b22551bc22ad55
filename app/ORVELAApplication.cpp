/*
 * Builds and destroys the main window and routes system quit requests through its confirmation.
 */
#include "app/ORVELAApplication.h"

#include "app/native/TerminationSignal.h"
#include "app/native/UpdateCloseRequest.h"

namespace ORVELA
{

void ORVELAApplication::initialise (const juce::String&)
{
    installTerminationSignalHandler();
    listenForUpdateCloseRequest();
    mainWindow = std::make_unique<MainWindow>();
}

// Deleting the window shuts its engine down while JUCE is still running.
void ORVELAApplication::shutdown() { mainWindow = nullptr; }

void ORVELAApplication::systemRequestedQuit()
{
    if (mainWindow != nullptr)
        mainWindow->requestClose();
    else
        quit();
}

} // namespace ORVELA
