#include "app/MainWindow.h"

#include "app/StatePaths.h"
#include "app/WindowIcon.h"
#include "content/ORVELAContent.h"

namespace ORVELA
{

MainWindow::MainWindow()
    : juce::DocumentWindow ("ORVELA Timer " ORVELA_VERSION_STRING, juce::Colours::transparentBlack,
                            juce::DocumentWindow::allButtons, true)
    , store (StatePaths::forCurrentUser().settingsFile (descriptor.applicationId))
{
    applyWindowStyle();

    // The window's size drives the content's, never the other way round.
    auto* content = new ORVELAContent();
    setContentOwned (content, false);
    content->actions.closeRequested = [this] { requestClose(); };

    persistentState = store.load();
    placeAtSavedBounds();
    content->setMode (ContentMode::application, persistentState.settings);

    setResizeLimits (1, 1, 1600, 1200);
    setResizable (false, false);

    store.save (persistentState);
    applyWindowIcon();
    setVisible (true);
    content->grabKeyboardFocus();
}

MainWindow::~MainWindow()
{
    storeCurrentPlacement();
    store.save (persistentState);
}

void MainWindow::requestClose() { juce::JUCEApplicationBase::quit(); }

void MainWindow::closeButtonPressed() { requestClose(); }

void MainWindow::applyWindowStyle()
{
    setUsingNativeTitleBar (false);
    setTitleBarHeight (0);
    setOpaque (false);
    setAlwaysOnTop (true);
    setDropShadowEnabled (true);
}

void MainWindow::applyWindowIcon()
{
    // Set on the final peer: the style changes above recreate the native window.
    if (auto* peer = getPeer())
        peer->setIcon (createApplicationIcon (256));
}

void MainWindow::placeAtSavedBounds()
{
    const auto visibleBounds = SettingsStore::recoverToDisplays (persistentState.visible, descriptor.defaultBounds);
    persistentState.visible = placementFor (visibleBounds, currentDisplays());
    setBounds (visibleBounds);
}

void MainWindow::storeCurrentPlacement() { persistentState.visible = placementFor (getBounds(), currentDisplays()); }

} // namespace ORVELA
