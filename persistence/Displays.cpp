/*
 * Builds the list of displays and matches rectangles to it by overlapping area. currentDisplays()
 * gives the installed provider's list or, without a provider, JUCE's displays narrowed by the work
 * areas last recorded. placementFor() and workAreaFor() both choose through
 * displayIndexWithMostOverlap(), so for the same list they agree on a rectangle's display. Only
 * the provider and the recorded work areas live on between calls; the functions that take a
 * display list depend on their arguments alone.
 */
#include "persistence/Displays.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace ORVELA
{
namespace
{
    DisplayProvider& installedProvider()
    {
        static DisplayProvider provider;
        return provider;
    }

    std::vector<juce::Rectangle<int>>& recordedWorkAreas()
    {
        static std::vector<juce::Rectangle<int>> physicalWorkAreas;
        return physicalWorkAreas;
    }

    // JUCE reports each display's whole area as its user area on Linux; the window manager's
    // work area says what panels and docks leave free.
    DisplayList desktopDisplays()
    {
        const auto& displays = juce::Desktop::getInstance().getDisplays();
        DisplayList list;

        for (const auto& display : displays.displays)
            list.push_back ({display.totalArea, display.userArea, display.scale});

        std::vector<juce::Rectangle<int>> logicalWorkAreas;

        // The recorded areas are physical while the list is logical, so they are converted on each
        // call, with the displays as JUCE reports them at that moment.
        for (const auto& area : recordedWorkAreas())
            logicalWorkAreas.push_back (displays.physicalToLogical (area));

        return withWorkAreas (std::move (list), logicalWorkAreas);
    }

    // Edges and area in 64 bits: rectangles read from files may lie far outside the int range.
    juce::int64 overlapLength (int startA, int lengthA, int startB, int lengthB)
    {
        const auto endA = (juce::int64) startA + lengthA;
        const auto endB = (juce::int64) startB + lengthB;
        return juce::jmin (endA, endB) - juce::jmax ((juce::int64) startA, (juce::int64) startB);
    }

    juce::int64 overlapArea (juce::Rectangle<int> a, juce::Rectangle<int> b)
    {
        const auto width = overlapLength (a.getX(), a.getWidth(), b.getX(), b.getWidth());
        const auto height = overlapLength (a.getY(), a.getHeight(), b.getY(), b.getHeight());
        // The signs are tested before multiplying: rectangles apart on both axes give two negative
        // lengths, whose product would be a positive area.
        return (width < 0 || height < 0) ? 0 : width * height;
    }
} // namespace

void setDisplayProvider (DisplayProvider provider) { installedProvider() = std::move (provider); }

DisplayList currentDisplays()
{
    if (auto& provider = installedProvider())
        return provider();

    return desktopDisplays();
}

void setDesktopWorkAreas (std::vector<juce::Rectangle<int>> physicalWorkAreas)
{
    recordedWorkAreas() = std::move (physicalWorkAreas);
}

DisplayList withWorkAreas (DisplayList displays, const std::vector<juce::Rectangle<int>>& workAreas)
{
    for (auto& display : displays)
    {
        // Starting at 0 with a strict comparison keeps the user area when nothing overlaps, and
        // lets the first of equal overlaps win.
        juce::int64 bestOverlap = 0;

        for (const auto& area : workAreas)
        {
            if (const auto overlap = overlapArea (display.totalArea, area); overlap > bestOverlap)
            {
                bestOverlap = overlap;
                // Cut from the total area, not the user area, so a better match replaces an
                // earlier one instead of narrowing it further.
                display.userArea = display.totalArea.getIntersection (area);
            }
        }
    }

    return displays;
}

int displayIndexWithMostOverlap (const DisplayList& displays, juce::Rectangle<int> r)
{
    int bestIndex = -1;
    // Lower than any overlap, so even a display with 0 is taken; overlaps of 0 and 0 give index 1.
    juce::int64 bestOverlap = -1;

    for (int i = 0; i < (int) displays.size(); ++i)
    {
        const auto overlap = overlapArea (r, displays[(size_t) i].totalArea);

        if (overlap >= bestOverlap)
        {
            bestOverlap = overlap;
            bestIndex = i;
        }
    }

    return bestIndex;
}

SavedPlacement placementFor (juce::Rectangle<int> r, const DisplayList& displays)
{
    SavedPlacement placement;
    placement.bounds = r;
    placement.valid = r.getWidth() > 0 && r.getHeight() > 0;

    const auto index = displayIndexWithMostOverlap (displays, r);

    if (index >= 0)
    {
        placement.displayBounds = displays[(size_t) index].totalArea;
        placement.displayScale = displays[(size_t) index].scale;
    }

    return placement;
}

juce::Rectangle<int> workAreaFor (juce::Rectangle<int> r, const DisplayList& displays)
{
    const auto index = displayIndexWithMostOverlap (displays, r);
    return index >= 0 ? displays[(size_t) index].userArea : juce::Rectangle<int> (0, 0, 1920, 1080);
}

juce::Rectangle<int> constrainWithin (juce::Rectangle<int> r, juce::Rectangle<int> area)
{
    // jmax keeps the upper limit from falling below the lower one. In area (0, 0, 1920, 1080), r
    // (1800, -50, 400, 300) may reach x 1520 at most and becomes (1520, 0, 400, 300); a width of
    // 2500 leaves no room to move, so x becomes 0 and the width 1920.
    const auto x = juce::jlimit (area.getX(), area.getX() + juce::jmax (area.getWidth() - r.getWidth(), 0), r.getX());
    const auto y = juce::jlimit (area.getY(), area.getY() + juce::jmax (area.getHeight() - r.getHeight(), 0), r.getY());
    return {x, y, juce::jmin (r.getWidth(), area.getWidth()), juce::jmin (r.getHeight(), area.getHeight())};
}

} // namespace ORVELA
