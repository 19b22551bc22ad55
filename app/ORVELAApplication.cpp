#include "app/ORVELAApplication.h"

#include "app/native/TerminationSignal.h"

namespace ORVELA
{

void ORVELAApplication::initialise (const juce::String&)
{
    installTerminationSignalHandler();
    mainWindow = std::make_unique<MainWindow>();
}

void ORVELAApplication::shutdown() { mainWindow = nullptr; }

void ORVELAApplication::systemRequestedQuit()
{
    if (mainWindow != nullptr)
        mainWindow->requestClose();
    else
        quit();
}

} // namespace ORVELA
