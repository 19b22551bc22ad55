#pragma once

#include <juce_core/juce_core.h>

#include <functional>
#include <memory>

namespace ORVELA
{

/** Tells when the pointer moves anywhere on the screen, while asked to. It keeps an X connection
    of its own and selects XInput 2's raw motion events on the root window only while watching,
    so a pointer at rest, or a watch that is off, costs nothing. Without an X server or without
    XInput 2 it cannot watch, and says so. */
class PointerMotionWatch final
{
public:
    /** pointerMoved is called on the message thread, once for each burst of motion. */
    explicit PointerMotionWatch (std::function<void()> pointerMoved);
    ~PointerMotionWatch();

    /** Starts or stops watching. True when watching was started, false when it could not be
        (and always when stopping). */
    bool watch (bool shouldWatch);

private:
    struct Connection;

    void handlePendingEvents();

    std::function<void()> pointerMoved;
    std::unique_ptr<Connection> connection;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PointerMotionWatch)
};

} // namespace ORVELA
