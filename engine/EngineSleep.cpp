// The resting ghost's sleep: a ghost whose pointer rests away from it stops asking where the
// pointer is, and the first motion the window reports wakes it (or, for a move the window cannot
// report, the first sleeping tick that hears of it).

#include "engine/Engine.h"

namespace ORVELA
{

//==============================================================================
void Engine::pointerMoved()
{
    if (sleeping && state == EngineState::Ghost)
        tickEvery (ghostPeriodMs);
}

void Engine::sleepUntilPointerMoves()
{
    // Until the pointer moves, a tick would see nothing new; the host wakes the ghost on motion.
    if (! host.watchPointerMotion (true))
        return;

    sleeping = true;
    startTicking (sleepingGhostPeriodMs);
}

void Engine::stopWatchingPointerMotion()
{
    if (! sleeping)
        return;

    sleeping = false;
    host.watchPointerMotion (false);
}

} // namespace ORVELA
