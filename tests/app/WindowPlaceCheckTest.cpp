/*
 * Feeds the place check with made-up readings of the window's rectangle and records what it hands
 * over. A reading that differs from the believed place counts only when the next check reads the
 * same again, since a single one may be caught halfway through a change.
 */
#include "app/WindowPlaceCheck.h"

#include <gtest/gtest.h>

#include <vector>

namespace ORVELA
{
namespace
{
    using Place = WindowPlaceCheck::Place;

    const Place believedFull{100, 100, 500, 520};

    /** A window manager seen through the X server: where it keeps the window at each check. */
    struct CheckedWindow
    {
        // The check's callbacks capture this object's address, so it must be neither copied nor
        // moved once built.
        Place believed = believedFull;
        // Empty stands for an X server that gives no answer.
        std::optional<Place> actual;
        std::vector<Place> found;

        WindowPlaceCheck check{WindowPlaceCheck::Sources{[this] { return believed; }, [this] { return actual; },
                                                         [this] (Place p) { found.push_back (p); }}};
    };
} // namespace

TEST (WindowPlaceCheck, HandsOverARectangleTheXServerReportsTwiceInARow)
{
    struct Case
    {
        const char* name;
        Place actual;
    };

    const Case cases[] = {
        {"another place (the move refused)", {32, 32, 500, 520}},
        {"another size (the resize refused)", {100, 100, 250, 260}},
        {"another place and size", {225, 230, 500, 260}},
    };

    for (const auto& c : cases)
    {
        CheckedWindow window;
        window.actual = c.actual;

        window.check.check();
        EXPECT_TRUE (window.found.empty()) << c.name << ": a window manager may still be carrying out the request";

        window.check.check();
        EXPECT_EQ (window.found, (std::vector<Place>{c.actual})) << c.name;
    }
}

TEST (WindowPlaceCheck, LeavesTheBelievedPlaceAloneWhenTheXServerAgreesOrCannotSay)
{
    struct Case
    {
        const char* name;
        std::vector<std::optional<Place>> actualAtEachCheck;
    };

    // In the two late cases the second reading matches the believed place. In the two still
    // changing, both differ from it but also from each other, such as x = 60 and then 80, so
    // neither is confirmed.
    const std::vector<Case> cases{
        {"same rectangle", {believedFull, believedFull}},
        {"move carried out late", {Place{60, 60, 500, 520}, believedFull}},
        {"resize carried out late", {Place{100, 100, 300, 312}, believedFull}},
        {"window manager still moving", {Place{60, 60, 500, 520}, Place{80, 80, 500, 520}}},
        {"window manager still resizing", {Place{100, 100, 300, 312}, Place{100, 100, 400, 416}}},
        {"no X server", {std::nullopt, std::nullopt}},
    };

    for (const auto& c : cases)
    {
        CheckedWindow window;

        for (const auto& actual : c.actualAtEachCheck)
        {
            window.actual = actual;
            window.check.check();
        }

        EXPECT_TRUE (window.found.empty()) << c.name;
    }
}

TEST (WindowPlaceCheck, AMoveInBetweenStartsTheComparisonAgain)
{
    CheckedWindow window;
    window.actual = Place{32, 32, 500, 520};

    // The reading before the move is dropped, so the check after it counts as a first one. Only
    // the third check finds two equal readings in a row.
    window.check.check();
    window.check.windowMoved();
    window.check.check();
    EXPECT_TRUE (window.found.empty());

    window.check.check();
    EXPECT_EQ (window.found, (std::vector<Place>{{32, 32, 500, 520}}));
}

} // namespace ORVELA
