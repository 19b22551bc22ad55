#include "app/WindowPlaceCheck.h"

namespace ORVELA
{

WindowPlaceCheck::WindowPlaceCheck (Sources sourcesToUse)
    : sources (std::move (sourcesToUse))
{
}

WindowPlaceCheck::~WindowPlaceCheck() { stopTimer(); }

void WindowPlaceCheck::windowMoved()
{
    refusedPlace.reset();
    startTimer (settleMs);
}

void WindowPlaceCheck::check()
{
    const auto actual = sources.actualPlace();

    if (! actual.has_value() || *actual == sources.believedPlace())
    {
        refusedPlace.reset();
        stopTimer();
        return;
    }

    if (refusedPlace != actual)
    {
        // A window manager may not have carried out the request yet: look once more.
        refusedPlace = actual;
        startTimer (settleMs);
        return;
    }

    stopTimer();
    refusedPlace.reset();
    sources.placeFound (*actual);
}

} // namespace ORVELA
