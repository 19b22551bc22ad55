#include "app/MainWindow.h"

#include "app/StatePaths.h"
#include "app/WindowIcon.h"

namespace ORVELA
{
namespace
{
    /** Stands in for the timer content: a plain dark panel. */
    class PlaceholderContent final : public juce::Component
    {
    public:
        void paint (juce::Graphics& g) override
        {
            g.setColour (juce::Colour (0xf01c1f26));
            g.fillRoundedRectangle (getLocalBounds().toFloat(), 10.0f);
            g.setColour (juce::Colours::white);
            g.setFont (juce::FontOptions (22.0f));
            g.drawText ("ORVELA Timer", getLocalBounds(), juce::Justification::centred);
        }
    };
} // namespace

MainWindow::MainWindow()
    : juce::DocumentWindow ("ORVELA Timer " ORVELA_VERSION_STRING, juce::Colours::transparentBlack,
                            juce::DocumentWindow::allButtons, true)
    , store (StatePaths::forCurrentUser().settingsFile (descriptor.applicationId))
{
    applyWindowStyle();
    setContentOwned (new PlaceholderContent(), false);

    persistentState = store.load();
    placeAtSavedBounds();

    setResizeLimits (1, 1, 1600, 1200);
    setResizable (false, false);

    store.save (persistentState);
    applyWindowIcon();
    setVisible (true);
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
