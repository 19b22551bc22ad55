#pragma once

#include "app/ApplicationDescriptor.h"
#include "app/StalePointerPosition.h"
#include "app/WindowHost.h"
#include "app/WindowPlaceCheck.h"
#include "app/native/DesktopWatcher.h"
#include "content/ContentTypes.h"
#include "engine/Engine.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <optional>

namespace ORVELA
{

class ORVELAContent;

/** The program's only top-level window: borderless, transparent and always on top. It shows
    the timer content, owns the ghost engine and carries out the engine's requests through
    WindowHost. It holds the Global Ghost command and the quit path with its confirmation. */
class MainWindow final : public juce::DocumentWindow,
                         public WindowHost,
                         public juce::ApplicationCommandTarget,
                         public juce::KeyListener
{
public:
    static constexpr juce::CommandID globalGhostCommandId = 0x2000;

    /** Builds the running system in order: style, content, engine, actions, command, then the
        engine's start-up (settings, placement, occupancy claims, timer, save); shows the window
        with the keyboard focus in the content. */
    MainWindow();

    /** The same around a given content (tests pass one with their own clock and sound player). */
    explicit MainWindow (std::unique_ptr<ORVELAContent> contentToShow);

    /** Shuts the engine down (saving and releasing the occupancy files) while the content still
        exists, then deletes the content. */
    ~MainWindow() override;

    /** The single quit entry: quits at once unless a countdown is running or paused, when it
        asks first (asynchronously). */
    void requestClose();

    Engine* getEngine() noexcept { return engine.get(); }
    ORVELAContent* getContent() noexcept { return content; }

    //==============================================================================
    // WindowHost
    juce::Rectangle<int> windowBounds() const override;
    void setWindowBounds (juce::Rectangle<int> r) override;
    juce::Image captureWindowSnapshot() override;
    void presentApplication (const Settings& settings) override;
    void presentSettings (const Settings& settings) override;
    void presentPalette (const Settings& settings) override;
    void presentTransition (const juce::Image& image, float snapshotOpacity, float borderOpacity,
                            const Settings& settings, const juce::String& label) override;
    void presentGhost (const Settings& settings, const juce::String& label) override;
    void setWindowResizable (bool resizable) override;
    bool pointerIsInsideWindow() const override;
    juce::Point<int> pointerScreenPosition() const override;
    bool watchPointerMotion (bool shouldWatch) override;
    bool pointerMovedUnreported() override;

    //==============================================================================
    // Window events
    void mouseMove (const juce::MouseEvent& e) override;
    void mouseEnter (const juce::MouseEvent& e) override;
    void mouseDown (const juce::MouseEvent& e) override;
    bool hitTest (int x, int y) override;
    bool keyPressed (const juce::KeyPress& key) override;
    bool keyPressed (const juce::KeyPress& key, juce::Component* originatingComponent) override;
    void resized() override;
    void moved() override;
    void closeButtonPressed() override;

    //==============================================================================
    // Commands
    juce::ApplicationCommandTarget* getNextCommandTarget() override;
    void getAllCommands (juce::Array<juce::CommandID>& commands) override;
    void getCommandInfo (juce::CommandID commandID, juce::ApplicationCommandInfo& result) override;
    bool perform (const InvocationInfo& info) override;

private:
    void applyWindowStyle();
    void applyWindowIcon();
    void watchDesktop();
    void workAreaChanged();
    void watchPointerCrossings();
    void pointerCrossedIntoWindow();
    void followWindowPlace();
    void pointerLeftForUnknownSurface();
    void compositorChanged();
    void applyWindowBackground (const Settings& settings);
    void showFace (ContentMode mode, const Settings& settings);
    void connectContentActions();
    void checkPointerEntry (const juce::MouseEvent& e);
    bool ghostWithoutBorderExcludes (juce::Point<int> contentPoint) const;
    juce::Rectangle<int> anchoredSettingsBounds (juce::Rectangle<int> requested) const;

    ORVELAContent* content = nullptr; // owned as the content component
    std::unique_ptr<Engine> engine;
    juce::ApplicationCommandManager commandManager;
    std::unique_ptr<DesktopWatcher> desktopWatcher;
    std::unique_ptr<WindowPlaceCheck> placeCheck;
    bool semiTransparentWindows = false; // a compositor shows the window's transparent pixels

    // Where the X server last saw the pointer before it moved onto a surface the X server does not
    // know (a native Wayland window under XWayland); unset once the pointer is over the window again.
    StalePointerPosition stalePointer;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MainWindow)
};

} // namespace ORVELA
