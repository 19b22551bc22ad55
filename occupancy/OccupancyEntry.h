#pragma once

#include <juce_graphics/juce_graphics.h>

#include <vector>

namespace ORVELA
{

/** What stands at an occupied place. */
enum class OccupancyKind
{
    ghost = 0,
    visible = 1,
    pinned = 2
};

/** One window's record in an occupancy file. Times are wall-clock seconds (whole milliseconds
    since 1970-01-01 UTC divided by 1000). */
struct OccupancyEntry
{
    juce::String owner;          // the writer's owner id
    juce::Rectangle<int> bounds; // occupied rectangle, screen coordinates, logical pixels
    double updatedAt = 0.0;      // last write of this entry by its owner
    double order = 0.0;          // when the owner first put the entry in; higher lies on top
    OccupancyKind kind = OccupancyKind::ghost;
    juce::int64 pid = 0; // process id of the owner

    bool operator== (const OccupancyEntry& other) const;
    bool operator!= (const OccupancyEntry& other) const { return ! operator== (other); }
};

/** "ghost", "visible" or "pinned". */
juce::String occupancyKindToText (OccupancyKind kind);

/** "pinned" and "visible" give their kinds; any other text gives OccupancyKind::ghost. */
OccupancyKind occupancyKindFromText (const juce::String& text);

/** The file form of a list: an array of objects with the members owner, x, y, width, height,
    updatedAt, order, pid and kind, in that order. */
juce::var occupancyEntriesToVar (const std::vector<OccupancyEntry>& entries);

/** The entries of a parsed occupancy file, in file order. Anything but an array gives no entries;
    elements that are not objects, have no owner, a width or height below 1, or edges outside
    the int range are skipped. Numbers are read saturating, never overflowing. */
std::vector<OccupancyEntry> occupancyEntriesFromVar (const juce::var& value);

} // namespace ORVELA
