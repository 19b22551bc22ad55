/*
 * Converts lists of occupancy entries to and from the juce::var tree that stands for the file's
 * JSON array. Writing passes each entry through entryToVar unchecked, while reading sends each
 * element through entryFromVar, which drops what it cannot use. An entry with an empty owner or
 * zero width can therefore be written but is gone when read back. The functions keep no state and
 * touch neither files nor locks.
 */
#include "occupancy/OccupancyEntry.h"

#include "persistence/JsonFile.h"

#include <cmath>
#include <limits>

namespace ORVELA
{
namespace
{
    /** A time from the file; infinities (which JSON text cannot hold when written back) read as 0. */
    double finiteTime (const juce::var& value)
    {
        // A time of 0 lies decades in the past, so an entry whose updatedAt was not finite counts
        // as stale when the ghost file is cleaned.
        const auto time = toDoubleSafely (value);
        return std::isfinite (time) ? time : 0.0;
    }

    bool edgesFitInt (int start, int extent)
    {
        // Summed in 64 bits because the int sum could itself overflow: start 2147483600 with
        // extent 100 gives 2147483700, above 2147483647, and is rejected. The lower end needs no
        // test, as the caller has already ensured an extent of at least 1.
        return (juce::int64) start + (juce::int64) extent <= (juce::int64) std::numeric_limits<int>::max();
    }

    juce::var entryToVar (const OccupancyEntry& entry)
    {
        auto object = std::make_unique<juce::DynamicObject>();
        object->setProperty ("owner", entry.owner);
        object->setProperty ("x", entry.bounds.getX());
        object->setProperty ("y", entry.bounds.getY());
        object->setProperty ("width", entry.bounds.getWidth());
        object->setProperty ("height", entry.bounds.getHeight());
        object->setProperty ("updatedAt", entry.updatedAt);
        object->setProperty ("order", entry.order);
        object->setProperty ("pid", entry.pid);
        object->setProperty ("kind", occupancyKindToText (entry.kind));
        // The var takes over the object by reference count; until then the unique_ptr owns it.
        return juce::var (object.release());
    }

    /** The entry an element describes, or nothing when the element is to be skipped. */
    std::optional<OccupancyEntry> entryFromVar (const juce::var& element)
    {
        if (! element.isObject())
            return std::nullopt;

        OccupancyEntry entry;
        entry.owner = element["owner"].toString();
        entry.bounds = {toIntSaturating (element["x"]), toIntSaturating (element["y"]),
                        toIntSaturating (element["width"]), toIntSaturating (element["height"])};
        entry.updatedAt = finiteTime (element["updatedAt"]);
        entry.order = finiteTime (element["order"]);
        entry.pid = toInt64Saturating (element["pid"]);
        entry.kind = occupancyKindFromText (element["kind"].toString());

        // A missing owner member reads as empty text and is caught here too.
        if (entry.bounds.getWidth() < 1 || entry.bounds.getHeight() < 1 || entry.owner.isEmpty())
            return std::nullopt;

        // A rectangle whose right or bottom edge lies beyond the int range cannot be on any screen.
        if (! edgesFitInt (entry.bounds.getX(), entry.bounds.getWidth()) ||
            ! edgesFitInt (entry.bounds.getY(), entry.bounds.getHeight()))
            return std::nullopt;

        return entry;
    }
} // namespace

bool OccupancyEntry::operator== (const OccupancyEntry& other) const
{
    // Times are compared without tolerance, so entries differing only by a refreshed updatedAt are
    // unequal.
    return owner == other.owner && bounds == other.bounds && juce::exactlyEqual (updatedAt, other.updatedAt) &&
           juce::exactlyEqual (order, other.order) && kind == other.kind && pid == other.pid;
}

juce::String occupancyKindToText (OccupancyKind kind)
{
    switch (kind)
    {
        case OccupancyKind::visible:
            return "visible";
        case OccupancyKind::pinned:
            return "pinned";
        case OccupancyKind::ghost:
            // Leaves the switch so that a value outside the enumerators is also written as
            // "ghost".
            break;
    }

    return "ghost";
}

OccupancyKind occupancyKindFromText (const juce::String& text)
{
    // The comparison is case-sensitive: "Pinned" reads as a ghost.
    if (text == "pinned")
        return OccupancyKind::pinned;

    if (text == "visible")
        return OccupancyKind::visible;

    return OccupancyKind::ghost;
}

juce::var occupancyEntriesToVar (const std::vector<OccupancyEntry>& entries)
{
    juce::Array<juce::var> elements;
    elements.ensureStorageAllocated ((int) entries.size());

    for (const auto& entry : entries)
        elements.add (entryToVar (entry));

    // An empty list becomes an empty array, not a void value.
    return elements;
}

std::vector<OccupancyEntry> occupancyEntriesFromVar (const juce::var& value)
{
    std::vector<OccupancyEntry> entries;

    if (const auto* elements = value.getArray())
    {
        entries.reserve ((size_t) elements->size());

        // A skipped element costs only itself; several entries of one owner are all kept.
        for (const auto& element : *elements)
            if (auto entry = entryFromVar (element))
                entries.push_back (std::move (*entry));
    }

    return entries;
}

} // namespace ORVELA
