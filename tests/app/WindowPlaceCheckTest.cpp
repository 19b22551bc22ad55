#include "app/native/WindowPlaceCheck.h"

#include <gtest/gtest.h>

#include <vector>

namespace ORVELA
{
namespace
{
    using Place = WindowPlaceCheck::Place;

    /** A window manager seen through the X server: where it keeps the window at each check. */
    struct CheckedWindow
    {
        Place believed{100, 100};
        std::optional<Place> actual;
        std::vector<Place> found;

        WindowPlaceCheck check{WindowPlaceCheck::Sources{[this] { return believed; }, [this] { return actual; },
                                                         [this] (Place p) { found.push_back (p); }}};
    };
} // namespace

TEST (WindowPlaceCheck, HandsOverAPlaceTheXServerReportsTwiceInARow)
{
    CheckedWindow window;
    window.actual = Place{32, 32};

    window.check.check();
    EXPECT_TRUE (window.found.empty()) << "a window manager may still be carrying out the move";

    window.check.check();
    EXPECT_EQ (window.found, (std::vector<Place>{{32, 32}}));
}

TEST (WindowPlaceCheck, LeavesTheBelievedPlaceAloneWhenTheXServerAgreesOrCannotSay)
{
    struct Case
    {
        const char* name;
        std::vector<std::optional<Place>> actualAtEachCheck;
    };

    const std::vector<Case> cases{
        {"same place", {Place{100, 100}, Place{100, 100}}},
        {"move carried out late", {Place{60, 60}, Place{100, 100}}},
        {"window manager still moving", {Place{60, 60}, Place{80, 80}}},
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
    window.actual = Place{32, 32};

    window.check.check();
    window.check.windowMoved();
    window.check.check();
    EXPECT_TRUE (window.found.empty());

    window.check.check();
    EXPECT_EQ (window.found, (std::vector<Place>{{32, 32}}));
}

} // namespace ORVELA
