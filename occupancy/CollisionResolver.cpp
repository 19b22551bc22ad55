#include "occupancy/CollisionResolver.h"

#include <algorithm>
#include <limits>

namespace ORVELA
{
namespace
{
    using int64 = juce::int64;

    /** A rectangle in 64-bit coordinates, so that enlarging, shifting and multiplying the
        rectangles of a hostile file cannot overflow. */
    struct Box
    {
        int64 x = 0, y = 0, width = 0, height = 0;

        int64 right() const { return x + width; }
        int64 bottom() const { return y + height; }
    };

    Box toBox (juce::Rectangle<int> r) { return {r.getX(), r.getY(), r.getWidth(), r.getHeight()}; }

    /** Strict overlap: boxes that only touch along an edge do not overlap. */
    bool overlaps (const Box& a, const Box& b)
    {
        return a.x < b.right() && b.x < a.right() && a.y < b.bottom() && b.y < a.bottom();
    }

    int64 intersectionArea (const Box& a, const Box& b)
    {
        const auto width = std::min (a.right(), b.right()) - std::max (a.x, b.x);
        const auto height = std::min (a.bottom(), b.bottom()) - std::max (a.y, b.y);
        return width > 0 && height > 0 ? width * height : 0;
    }

    int64 saturatingAdd (int64 a, int64 b)
    {
        return a > std::numeric_limits<int64>::max() - b ? std::numeric_limits<int64>::max() : a + b;
    }

    /** The boxes that reach into a horizontal band. Consecutive candidates mostly share their
        row (the whole grid goes row by row), so the list is rebuilt only when the band moves;
        a candidate then meets only the few boxes of its row instead of all of them. */
    class RowFilter
    {
    public:
        explicit RowFilter (const std::vector<Box>& boxesToFilter)
            : boxes (boxesToFilter)
        {
        }

        const std::vector<Box>& within (int64 top, int64 bottom)
        {
            if (! valid || top != bandTop || bottom != bandBottom)
            {
                near.clear();

                for (const auto& b : boxes)
                    if (b.y < bottom && top < b.bottom())
                        near.push_back (b);

                valid = true;
                bandTop = top;
                bandBottom = bottom;
            }

            return near;
        }

    private:
        const std::vector<Box>& boxes;
        std::vector<Box> near;
        bool valid = false;
        int64 bandTop = 0, bandBottom = 0;
    };

    /** The search of one call: the area, the candidate size and the rectangles to keep clear of. */
    class Search
    {
    public:
        Search (juce::Rectangle<int> request, const std::vector<juce::Rectangle<int>>& occupiedRectangles,
                juce::Rectangle<int> workArea, int clearance)
            : area (toBox (workArea))
            , gap (clearance)
            , occupied (occupiedRectangles)
        {
            // An area of negative extent is treated as an empty one.
            area.width = std::max<int64> (area.width, 0);
            area.height = std::max<int64> (area.height, 0);
            width = std::max<int64> (std::min<int64> (request.getWidth(), area.width), 0);
            height = std::max<int64> (std::min<int64> (request.getHeight(), area.height), 0);

            for (const auto& o : occupied)
                if (o.getWidth() > 0 && o.getHeight() > 0)
                    blockers.push_back (toBox (o));

            origin = clamp (request.getX(), request.getY());
        }

        /** A position of the candidate size moved into the area. */
        juce::Point<int> clamp (int64 x, int64 y) const
        {
            return {(int) clampInto (x, area.x, area.right() - width),
                    (int) clampInto (y, area.y, area.bottom() - height)};
        }

        juce::Rectangle<int> rectangleAt (juce::Point<int> p) const { return {p.x, p.y, (int) width, (int) height}; }

        bool collides (juce::Point<int> p)
        {
            const Box enlarged{(int64) p.x - gap, (int64) p.y - gap, width + 2 * (int64) gap, height + 2 * (int64) gap};

            if (enlarged.width <= 0 || enlarged.height <= 0)
                return false;

            const auto& near = collisionRows.within (enlarged.y, enlarged.bottom());
            return std::any_of (near.begin(), near.end(), [&] (const Box& b) { return overlaps (enlarged, b); });
        }

        /** Squared distance between the centres of a candidate and of the clamped request. Every
            candidate has the same size, so the centres differ exactly as the positions do. */
        double distance (juce::Point<int> p) const
        {
            const auto dx = (double) ((int64) p.x - origin.x);
            const auto dy = (double) ((int64) p.y - origin.y);
            return dx * dx + dy * dy;
        }

        /** The summed plain intersection with every occupied rectangle. Rectangles without a
            positive size and those outside the candidate's rows add nothing, so they are skipped. */
        int64 totalOverlap (juce::Point<int> p)
        {
            const Box candidate{p.x, p.y, width, height};
            int64 total = 0;

            for (const auto& b : overlapRows.within (candidate.y, candidate.bottom()))
                total = saturatingAdd (total, intersectionArea (candidate, b));

            return total;
        }

        /** Every candidate position, already clamped, in search order. */
        std::vector<juce::Point<int>> candidates() const
        {
            const auto gridColumns =
                area.width - width >= 0 ? (area.width - width) / CollisionResolver::gridStep + 1 : 0;
            const auto gridRows =
                area.height - height >= 0 ? (area.height - height) / CollisionResolver::gridStep + 1 : 0;

            std::vector<juce::Point<int>> list;
            list.reserve (1 + 8 * occupied.size() + (size_t) (gridColumns * gridRows));
            list.push_back (origin);

            for (const auto& r : occupied)
                addNeighbours (list, toBox (r));

            for (int64 row = 0; row < gridRows; ++row)
                for (int64 column = 0; column < gridColumns; ++column)
                    list.push_back (clamp (area.x + column * CollisionResolver::gridStep,
                                           area.y + row * CollisionResolver::gridStep));

            return list;
        }

        juce::Point<int> origin;

    private:
        static int64 clampInto (int64 value, int64 low, int64 high)
        {
            return value < low ? low : (value > high ? high : value);
        }

        /** The eight positions exactly gap away from o: left, right, above, below, then the
            upper-left, lower-left, upper-right and lower-right corners. */
        void addNeighbours (std::vector<juce::Point<int>>& list, const Box& o) const
        {
            const auto left = o.x - width - gap;
            const auto right = o.right() + gap;
            const auto above = o.y - height - gap;
            const auto below = o.bottom() + gap;

            list.push_back (clamp (left, origin.y));
            list.push_back (clamp (right, origin.y));
            list.push_back (clamp (origin.x, above));
            list.push_back (clamp (origin.x, below));
            list.push_back (clamp (left, above));
            list.push_back (clamp (left, below));
            list.push_back (clamp (right, above));
            list.push_back (clamp (right, below));
        }

        Box area;
        int64 gap;
        int64 width = 0, height = 0;
        const std::vector<juce::Rectangle<int>>& occupied;
        std::vector<Box> blockers; // the occupied rectangles of positive size
        RowFilter collisionRows{blockers};
        RowFilter overlapRows{blockers};
    };

    /** The nearest free candidate (earliest among equals), or -1 when all collide. The collision
        test, the costly part, runs only for candidates nearer than the best so far. */
    int nearestFree (Search& search, const std::vector<juce::Point<int>>& candidates)
    {
        auto chosen = -1;
        auto best = std::numeric_limits<double>::infinity();

        for (size_t i = 0; i < candidates.size(); ++i)
        {
            const auto d = search.distance (candidates[i]);

            if (d < best && ! search.collides (candidates[i]))
            {
                chosen = (int) i;
                best = d;
            }
        }

        return chosen;
    }

    /** The candidate overlapping the occupied rectangles least; equal overlap: nearer, then earlier. */
    size_t leastOverlapping (Search& search, const std::vector<juce::Point<int>>& candidates)
    {
        size_t chosen = 0;
        auto bestOverlap = std::numeric_limits<int64>::max();
        auto bestDistance = std::numeric_limits<double>::infinity();

        for (size_t i = 0; i < candidates.size(); ++i)
        {
            const auto overlap = search.totalOverlap (candidates[i]);
            const auto d = search.distance (candidates[i]);

            if (overlap < bestOverlap || (overlap == bestOverlap && d < bestDistance))
            {
                chosen = i;
                bestOverlap = overlap;
                bestDistance = d;
            }
        }

        return chosen;
    }
} // namespace

ResolvedPlacement CollisionResolver::nearestAvailable (juce::Rectangle<int> r,
                                                       const std::vector<juce::Rectangle<int>>& occupied,
                                                       juce::Rectangle<int> area, int gap)
{
    Search search (r, occupied, area, gap);
    ResolvedPlacement result;

    if (occupied.empty() || ! search.collides (search.origin))
    {
        result.bounds = search.rectangleAt (search.origin);
    }
    else
    {
        const auto candidates = search.candidates();
        const auto free = nearestFree (search, candidates);
        result.crowded = free < 0;
        result.bounds =
            search.rectangleAt (candidates[free >= 0 ? (size_t) free : leastOverlapping (search, candidates)]);
    }

    result.moved = result.bounds != r;
    return result;
}

} // namespace ORVELA
