#pragma once

#include "persistence/Settings.h"

#include <juce_graphics/juce_graphics.h>

#include <functional>
#include <vector>

namespace ORVELA
{

/** One display as placements see it: whole-pixel areas in logical screen coordinates. */
struct DisplayArea
{
    juce::Rectangle<int> totalArea;
    juce::Rectangle<int> userArea; // without menu bar and dock
    double scale = 1.0;
};

using DisplayList = std::vector<DisplayArea>;

/** Where the current display list comes from. The default asks juce::Desktop; tests install
    their own layout and put the default back with an empty function. */
using DisplayProvider = std::function<DisplayList()>;
void setDisplayProvider (DisplayProvider provider);

/** The displays in the desktop's order. Empty when no display is known. Their user areas leave
    out what the window manager reserves for panels and docks (see setDesktopWorkAreas). */
DisplayList currentDisplays();

/** Records the work areas the window manager publishes, in physical pixels, for the display list
    of the desktop. They are read from the desktop when they change, not every time the list is
    asked for. An empty list leaves every user area at its display's total area. */
void setDesktopWorkAreas (std::vector<juce::Rectangle<int>> physicalWorkAreas);

/** The displays with each user area cut to the work area that covers most of the display (work
    areas in the displays' coordinates). A display no work area meets keeps its user area. */
DisplayList withWorkAreas (DisplayList displays, const std::vector<juce::Rectangle<int>>& workAreas);

/** Index of the display whose total area overlaps r most (later displays win ties, and the last
    one is chosen when r meets none); -1 for an empty list. Overlaps are computed in 64 bits. */
int displayIndexWithMostOverlap (const DisplayList& displays, juce::Rectangle<int> r);

/** A placement of r on the display that holds most of it (empty display and scale 1.0 when
    there is none); valid exactly when r has a positive width and height. */
SavedPlacement placementFor (juce::Rectangle<int> r, const DisplayList& displays);

/** The user area of the display that holds most of r; (0, 0, 1920, 1080) without displays. */
juce::Rectangle<int> workAreaFor (juce::Rectangle<int> r, const DisplayList& displays);

/** r cut to the area's size and moved inside it, as far as its original size allows. */
juce::Rectangle<int> constrainWithin (juce::Rectangle<int> r, juce::Rectangle<int> area);

} // namespace ORVELA
