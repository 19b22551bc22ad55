#pragma once

#include "app/native/XConnection.h"

#include <functional>

namespace ORVELA
{

/** Tells when the pointer moves anywhere on the screen, while asked to: XInput 2's raw motion
    events, selected on the root window only while watching, so a pointer at rest, or a watch that
    is off, costs nothing. Without XInput 2 (2.1 or later) it cannot watch, and says so. */
class PointerMotionWatch final : private XConnection::Listener
{
public:
    /** moved is called once for each burst of motion taken from the connection while watching. */
    PointerMotionWatch (XConnection& connection, std::function<void()> moved);

    /** Starts or stops watching. True when watching was started, false when it could not be
        (and always when stopping). */
    bool watch (bool shouldWatch);

private:
    void take (const _XEvent& event) override;
    void deliver() override;
    bool select (bool on);

    XConnection& connection;
    std::function<void()> moved;
    int xinputOpcode = -1;
    bool watching = false, motionTaken = false;
};

} // namespace ORVELA
