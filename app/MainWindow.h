#pragma once

#include "app/ApplicationDescriptor.h"
#include "persistence/SettingsStore.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace ORVELA
{

/** The program's only top-level window: borderless, transparent and always on top. It loads
    the settings file at start, opens at the saved place brought onto the current displays,
    and saves its placement when it starts and when it is destroyed. */
class MainWindow final : public juce::DocumentWindow
{
public:
    MainWindow();
    ~MainWindow() override;

    /** The single quit entry of the window. */
    void requestClose();

    void closeButtonPressed() override;

private:
    void applyWindowStyle();
    void applyWindowIcon();
    void placeAtSavedBounds();
    void storeCurrentPlacement();

    ApplicationDescriptor descriptor = ApplicationDescriptor::timer();
    SettingsStore store;
    PersistentState persistentState;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MainWindow)
};

} // namespace ORVELA
