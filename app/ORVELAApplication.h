/*
 * Ties the program's life to one window: JUCE calls initialise to build it, systemRequestedQuit to
 * ask it to close and shutdown to delete it.
 */
#pragma once

#include "app/MainWindow.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace ORVELA
{

/** The application object: owns the one main window from initialise to shutdown. */
class ORVELAApplication final : public juce::JUCEApplication
{
public:
    ORVELAApplication() = default;

    const juce::String getApplicationName() override { return "ORVELA Timer"; }
    const juce::String getApplicationVersion() override { return ORVELA_VERSION_STRING; }
    // Several copies may run side by side, so anotherInstanceStarted has nothing to do.
    bool moreThanOneInstanceAllowed() override { return true; }

    void initialise (const juce::String& commandLine) override;
    void shutdown() override;
    void anotherInstanceStarted (const juce::String&) override {}
    void systemRequestedQuit() override;

private:
    std::unique_ptr<MainWindow> mainWindow;
};

} // namespace ORVELA
