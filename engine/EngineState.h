#pragma once

namespace ORVELA
{

/** The engine's states; the comment names what the window shows and the timer period. */
enum class EngineState
{
    Visible = 0,           // a full-size face; 250 ms
    LeavePending = 1,      // the full-size face while the leave delay runs; 16 ms
    GhostTransition = 2,   // the shrinking animation; 16 ms
    Ghost = 3,             // the ghost; 33 ms
    HoverPending = 4,      // the ghost while the hover delay runs; 16 ms
    VisibleTransition = 5, // the growing animation; 16 ms
    Settling = 6,          // the ghost sliding to a new place; 16 ms
    ShutDown = 7           // final; timer stopped
};

/** The state's name, for messages and test output. */
inline const char* engineStateName (EngineState state)
{
    switch (state)
    {
        case EngineState::Visible:
            return "Visible";
        case EngineState::LeavePending:
            return "LeavePending";
        case EngineState::GhostTransition:
            return "GhostTransition";
        case EngineState::Ghost:
            return "Ghost";
        case EngineState::HoverPending:
            return "HoverPending";
        case EngineState::VisibleTransition:
            return "VisibleTransition";
        case EngineState::Settling:
            return "Settling";
        case EngineState::ShutDown:
            return "ShutDown";
    }

    return "?";
}

} // namespace ORVELA
