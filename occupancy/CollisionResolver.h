#pragma once

#include <juce_graphics/juce_graphics.h>

#include <vector>

namespace ORVELA
{

/** Where a rectangle may stand, as found by CollisionResolver::nearestAvailable. */
struct ResolvedPlacement
{
    juce::Rectangle<int> bounds;
    bool moved = false;   // bounds differs from the requested rectangle in position or size
    bool crowded = false; // no free place existed; bounds is the least-overlapping choice

    bool operator== (const ResolvedPlacement& other) const
    {
        return bounds == other.bounds && moved == other.moved && crowded == other.crowded;
    }
    bool operator!= (const ResolvedPlacement& other) const { return ! operator== (other); }
};

/** Finds free places for ghosts. A pure computation: no state, no files, no locks. */
class CollisionResolver final
{
public:
    /** Step of the grid searched when no neighbour of an occupied rectangle is free. */
    static constexpr int gridStep = 16;

    /** The place of r's size (cut to the area's size) inside area whose centre is nearest to r's
        position clamped into the area, keeping at least gap pixels from every occupied rectangle
        of positive size. Candidates, in order: the clamped request; for each occupied rectangle
        its left, right, upper and lower neighbour and its four corners at exactly gap distance;
        the grid over the area row by row. Among equally near free candidates the earliest wins.
        When every candidate collides, the one with the least total plain overlap is chosen
        (equal overlap: nearer, then earlier) and the result is crowded.
        Arithmetic is done in 64 bits, so extreme rectangles cannot overflow. */
    static ResolvedPlacement nearestAvailable (juce::Rectangle<int> r,
                                               const std::vector<juce::Rectangle<int>>& occupied,
                                               juce::Rectangle<int> area, int gap);
};

} // namespace ORVELA
