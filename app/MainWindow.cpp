#include "app/MainWindow.h"

#include "app/WindowIcon.h"
#include "content/ORVELAContent.h"
#include "content/ThemeColours.h"

namespace ORVELA
{

MainWindow::MainWindow()
    : MainWindow (std::make_unique<ORVELAContent>())
{
}

MainWindow::MainWindow (std::unique_ptr<ORVELAContent> contentToShow)
    : juce::DocumentWindow ("ORVELA Timer " ORVELA_VERSION_STRING, juce::Colours::transparentBlack,
                            juce::DocumentWindow::allButtons, true)
{
    applyWindowStyle();

    // The window's size drives the content's, never the other way round.
    content = contentToShow.release();
    setContentOwned (content, false);
    content->addMouseListener (this, true);
    content->addKeyListener (this);

    engine = std::make_unique<Engine> (*this, ApplicationDescriptor::timer());
    connectContentActions();

    commandManager.registerAllCommandsForTarget (this);
    addKeyListener (commandManager.getKeyMappings());

    watchDesktop();
    engine->startUp();

    applyWindowIcon();
    watchPointerCrossings();
    followWindowPlace();
    setVisible (true);
    content->grabKeyboardFocus();
    placeCheck->windowMoved();
}

MainWindow::~MainWindow()
{
    if (content != nullptr)
    {
        content->removeMouseListener (this);
        content->removeKeyListener (this);
    }

    removeKeyListener (commandManager.getKeyMappings());

    // The engine reads the window's rectangle through the host, so it goes first.
    if (engine != nullptr)
        engine->shutdown();

    clearContentComponent();
    content = nullptr;
}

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

void MainWindow::watchDesktop()
{
    desktopWatcher = std::make_unique<DesktopWatcher> (DesktopWatcher::Callbacks{
        [this] { compositorChanged(); }, [this] { workAreaChanged(); }, [this] { pointerLeftForUnknownSurface(); },
        [this] { pointerCrossedIntoWindow(); }, [this] { engine->pointerMoved(); }});
    setDesktopWorkAreas (desktopWatcher->readWorkAreas());
    semiTransparentWindows = juce::Desktop::canUseSemiTransparentWindows();
}

void MainWindow::workAreaChanged()
{
    // JUCE reads the displays' scales only once the window manager has published a work area: a
    // program started before the window manager learns them now, and its window takes them on.
    // (Desktop hands out its displays as const; reading them again is what JUCE itself does when
    // XSETTINGS change.)
    const_cast<juce::Displays&> (juce::Desktop::getInstance().getDisplays()).refresh();
    setDesktopWorkAreas (desktopWatcher->readWorkAreas());
}

void MainWindow::pointerCrossedIntoWindow()
{
    stalePointer.pointerCrossedIn();

    // JUCE drops the crossing while it believes a button is held or a modal component is open; a
    // pointer warped onto a sleeping ghost would then go unnoticed until the mouse moves.
    engine->pointerMoved();
}

void MainWindow::watchPointerCrossings()
{
    // On the final peer, like the icon.
    if (auto* peer = getPeer())
        desktopWatcher->watchPointerCrossings (peer->getNativeHandle());
}

void MainWindow::followWindowPlace()
{
    // The X server's place is that of the window whose crossings are watched.
    placeCheck = std::make_unique<WindowPlaceCheck> (WindowPlaceCheck::Sources{
        [this] { return getBounds(); },
        [this]() -> std::optional<juce::Rectangle<int>>
        {
            if (auto physical = desktopWatcher->watchedWindowBounds())
                return juce::Desktop::getInstance().getDisplays().physicalToLogical (*physical);

            return std::nullopt;
        },
        [this] (juce::Rectangle<int> place) { setBounds (place); }});
}

void MainWindow::pointerLeftForUnknownSurface()
{
    // JUCE hears this crossing at the last position the X server saw, inside the window, so the
    // content never hears an exit: the leave is reported here instead.
    stalePointer.pointerLeftFrom (pointerScreenPosition());
    engine->pointerLeft();
}

void MainWindow::compositorChanged()
{
    semiTransparentWindows = juce::Desktop::canUseSemiTransparentWindows();
    applyWindowBackground (content->getSettings());
}

void MainWindow::applyWindowBackground (const Settings& settings)
{
    // Under a compositor the background stays transparent. Without one the X server shows
    // transparent pixels black, so the window's edge and its ghost take the theme's face colour
    // instead: a plain card rather than a black box.
    const auto colour =
        semiTransparentWindows ? juce::Colours::transparentBlack : ThemeColours::forSettings (settings).button;

    if (getBackgroundColour() == colour)
        return;

    // Set directly: setBackgroundColour would make the window opaque and recreate it.
    setColour (backgroundColourId, colour);
    repaint();
}

void MainWindow::showFace (ContentMode mode, const Settings& settings)
{
    applyWindowBackground (settings);
    content->setMode (mode, settings);
}

void MainWindow::connectContentActions()
{
    auto& actions = content->actions;
    actions.closeRequested = [this] { requestClose(); };
    actions.settingsRequested = [this] { engine->openSettings(); };
    actions.paletteRequested = [this] { engine->openPalette(); };
    actions.paletteClosed = [this] { engine->closePalette(); };
    actions.settingsClosed = [this] { engine->closeSettings(); };
    actions.globalGhostRequested = [this] { engine->globalGhostCommand(); };
    actions.pinnedChanged = [this] (bool pinned) { engine->setPinned (pinned); };
    actions.settingsChanged = [this] (Settings settings) { engine->applySettings (settings); };
    actions.pointerEntered = [this] (juce::Point<int> position) { engine->pointerEntered (position); };
    actions.pointerLeft = [this] { engine->pointerLeft(); };
    actions.dragStarted = [this] { engine->dragStarted(); };
    actions.dragEnded = [this] { engine->dragEnded(); };
}

//==============================================================================
void MainWindow::requestClose()
{
    const auto state = content != nullptr ? content->getTimerState() : TimerState::ready;

    if (state != TimerState::running && state != TimerState::paused)
    {
        juce::JUCEApplicationBase::quit();
        return;
    }

    juce::Component::SafePointer<MainWindow> window (this);
    juce::AlertWindow::showOkCancelBox (juce::MessageBoxIconType::WarningIcon, "ORVELA Timer",
                                        "Timer is running.\nQuit ORVELA Timer?", "Quit", "Cancel", this,
                                        juce::ModalCallbackFunction::create (
                                            [window] (int result)
                                            {
                                                if (result != 0 && window != nullptr)
                                                    juce::JUCEApplicationBase::quit();
                                            }));
}

void MainWindow::closeButtonPressed() { requestClose(); }

//==============================================================================
juce::Rectangle<int> MainWindow::windowBounds() const { return getBounds(); }

void MainWindow::setWindowBounds (juce::Rectangle<int> r)
{
    if (engine != nullptr && engine->isSettingsOpen())
        setBounds (anchoredSettingsBounds (r));
    else
        setBounds (r);
}

juce::Rectangle<int> MainWindow::anchoredSettingsBounds (juce::Rectangle<int> requested) const
{
    // Only the size of the request counts: the window keeps its top-right corner as far as
    // the display's user area allows.
    const auto current = getBounds();
    const auto userArea = workAreaFor (current, currentDisplays());
    const juce::Rectangle<int> wanted{current.getRight() - requested.getWidth(), current.getY(), requested.getWidth(),
                                      requested.getHeight()};
    return constrainWithin (wanted, userArea);
}

juce::Image MainWindow::captureWindowSnapshot()
{
    if (content == nullptr)
        return {};

    content->repaint();

    // A software image, as the window itself draws: on Windows JUCE's native image is a
    // Direct2D one, made on a graphics device (under Wine, an OpenGL context driven on another
    // thread) and read back for every frame of the shrink drawn from it.
    juce::Image image (juce::Image::ARGB, content->getWidth(), content->getHeight(), true, juce::SoftwareImageType());
    juce::Graphics graphics (image);
    content->paintEntireComponent (graphics, true);
    return image;
}

void MainWindow::presentApplication (const Settings& settings)
{
    showFace (ContentMode::application, settings);
    content->updateRemainingFromClock();
    content->refreshTimerUI (true);
}

void MainWindow::presentSettings (const Settings& settings) { showFace (ContentMode::settings, settings); }

void MainWindow::presentPalette (const Settings& settings) { showFace (ContentMode::palette, settings); }

void MainWindow::presentTransition (const juce::Image& image, float snapshotOpacity, float borderOpacity,
                                    const Settings& settings, const juce::String& label)
{
    content->snapshot = image;
    content->snapshotOpacity = snapshotOpacity;
    content->borderOpacity = borderOpacity;
    content->ghostLabelText = label;
    content->setMode (ContentMode::transition, settings);
}

void MainWindow::presentGhost (const Settings& settings, const juce::String& label)
{
    content->snapshot = {};
    content->snapshotOpacity = 0.0f;
    content->borderOpacity = 1.0f;
    content->ghostLabelText = label;
    showFace (ContentMode::ghost, settings);
}

void MainWindow::setWindowResizable (bool)
{
    // The program may set any size; the user never resizes the window.
    setResizeLimits (1, 1, 1600, 1200);
    setResizable (false, false);
}

bool MainWindow::pointerIsInsideWindow() const
{
    if (stalePointer.hides (pointerScreenPosition()))
        return false;

    return content != nullptr && content->pointerIsInsideActiveHitArea();
}

juce::Point<int> MainWindow::pointerScreenPosition() const
{
    return juce::Desktop::getInstance().getMainMouseSource().getScreenPosition().roundToInt();
}

bool MainWindow::watchPointerMotion (bool shouldWatch) { return desktopWatcher->watchPointerMotion (shouldWatch); }

bool MainWindow::pointerMovedUnreported() { return desktopWatcher->pointerMovedUnreported(); }

//==============================================================================
void MainWindow::mouseMove (const juce::MouseEvent& e) { checkPointerEntry (e); }
void MainWindow::mouseEnter (const juce::MouseEvent& e) { checkPointerEntry (e); }
void MainWindow::mouseDown (const juce::MouseEvent& e) { checkPointerEntry (e); }

void MainWindow::checkPointerEntry (const juce::MouseEvent& e)
{
    if (engine == nullptr || content == nullptr)
        return;

    // A pointer warped onto the window (as remote-desktop tools move it) makes no raw motion;
    // its crossing and moves over the window wake a sleeping ghost instead.
    engine->pointerMoved();

    // Where the X server has the pointer: the event's own position counts from where JUCE
    // believes the window stands, which a window manager that refused a move makes wrong. Asked
    // only while a stale position is held, not on every move over the window.
    if (stalePointer.isHeld())
        stalePointer.pointerSeenAt (pointerScreenPosition());

    const auto screenPosition = e.getScreenPosition();
    const auto inContent = screenPosition - content->getScreenPosition();

    if (! content->getLocalBounds().contains (inContent) || ghostWithoutBorderExcludes (inContent))
        return;

    engine->pointerEntered (screenPosition);
}

bool MainWindow::ghostWithoutBorderExcludes (juce::Point<int> contentPoint) const
{
    if (content->getMode() != ContentMode::ghost || content->getSettings().borderEnabled)
        return false;

    return ! (content->getSettings().labelEnabled && content->ghostLabelHitBounds().contains (contentPoint));
}

bool MainWindow::hitTest (int x, int y)
{
    if (content == nullptr)
        return juce::DocumentWindow::hitTest (x, y);

    const auto inContent = content->getLocalPoint (this, juce::Point<int>{x, y});
    return content->getLocalBounds().contains (inContent) && ! ghostWithoutBorderExcludes (inContent);
}

bool MainWindow::keyPressed (const juce::KeyPress& key) { return content != nullptr && content->keyPressed (key); }

bool MainWindow::keyPressed (const juce::KeyPress& key, juce::Component*)
{
    return content != nullptr && content->keyPressed (key);
}

void MainWindow::resized()
{
    juce::DocumentWindow::resized();

    if (placeCheck != nullptr)
        placeCheck->windowMoved();

    if (engine != nullptr)
        engine->windowBoundsChanged();
}

void MainWindow::moved()
{
    juce::DocumentWindow::moved();

    if (placeCheck != nullptr)
        placeCheck->windowMoved();

    if (engine != nullptr)
        engine->windowBoundsChanged();
}

//==============================================================================
juce::ApplicationCommandTarget* MainWindow::getNextCommandTarget() { return nullptr; }

void MainWindow::getAllCommands (juce::Array<juce::CommandID>& commands) { commands.add (globalGhostCommandId); }

void MainWindow::getCommandInfo (juce::CommandID commandID, juce::ApplicationCommandInfo& result)
{
    if (commandID != globalGhostCommandId)
        return;

    result.setInfo ("Global Ghost", "Ghost every local ORVELA window", "ORVELA", 0);
    result.addDefaultKeypress ('g', juce::ModifierKeys::shiftModifier | juce::ModifierKeys::commandModifier);
}

bool MainWindow::perform (const InvocationInfo& info)
{
    if (info.commandID != globalGhostCommandId || engine == nullptr)
        return false;

    engine->globalGhostCommand();
    return true;
}

} // namespace ORVELA
