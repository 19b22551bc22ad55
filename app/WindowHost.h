#pragma once

#include "persistence/Settings.h"

#include <juce_graphics/juce_graphics.h>

namespace ORVELA
{

/** The window as the engine sees it: its rectangle, a picture of its content, the face it
    shows and where the pointer is. The main window implements it; the engine knows nothing
    else of the window. Rectangles and points are screen coordinates in logical pixels.
    Every operation is called on the message thread and returns without blocking. */
class WindowHost
{
public:
    virtual ~WindowHost() = default;

    /** The window's current rectangle: the one last set, or the one a user drag reached. */
    virtual juce::Rectangle<int> windowBounds() const = 0;

    /** Moves and resizes the window. The window has the new rectangle when the call returns,
        and the resulting move and resize notifications are delivered during the call. While the
        settings face is open the window keeps its top-right corner and uses only r's size. */
    virtual void setWindowBounds (juce::Rectangle<int> r) = 0;

    /** A picture of the whole content at its current size and in its current face; a null
        image when there is nothing to capture. */
    virtual juce::Image captureWindowSnapshot() = 0;

    /** Shows the timer face, with the countdown brought up to date. */
    virtual void presentApplication (const Settings& settings) = 0;

    /** Shows the settings face. */
    virtual void presentSettings (const Settings& settings) = 0;

    /** Shows the colour palette face. */
    virtual void presentPalette (const Settings& settings) = 0;

    /** Shows one animation frame: image drawn with snapshotOpacity (nothing for a null image)
        and the ghost border with its alpha multiplied by borderOpacity. The image is shared,
        not copied. */
    virtual void presentTransition (const juce::Image& image, float snapshotOpacity, float borderOpacity,
                                    const Settings& settings, const juce::String& label) = 0;

    /** Shows the ghost face: full border and label, no snapshot. */
    virtual void presentGhost (const Settings& settings, const juce::String& label) = 0;

    /** Called with true while full-size and false while ghosted. Either way the program may set
        any size and the user cannot resize the window. */
    virtual void setWindowResizable (bool resizable) = 0;

    /** Whether the pointer is over the part of the window that counts as inside for the current face. */
    virtual bool pointerIsInsideWindow() const = 0;

    /** The pointer's screen position, rounded to whole pixels. */
    virtual juce::Point<int> pointerScreenPosition() const = 0;

    /** While on, the window calls Engine::pointerMoved() as soon as the pointer moves anywhere
        (and whenever it enters the window). True when the window can watch; a window that
        cannot leaves it off, and the engine then keeps polling the pointer. */
    virtual bool watchPointerMotion (bool shouldWatch)
    {
        juce::ignoreUnused (shouldWatch);
        return false;
    }

    /** While the pointer's motion is watched, a sleeping ghost asks this at each of its ticks:
        whether the pointer moved in a way the watch does not report (another program placing it),
        which wakes the ghost as a reported motion does. */
    virtual bool pointerMovedUnreported() { return false; }
};

} // namespace ORVELA
