#pragma once

namespace ORVELA
{

/** Lets the end of the session save like an ordinary quit. On Linux SIGTERM (sent by a desktop
    session at logout) becomes an application quit on the message thread, as JUCE already does
    for SIGINT, so the quit path runs and saves. On Windows the end of the session
    (WM_QUERYENDSESSION, WM_ENDSESSION) runs the application's shutdown before the system ends
    the process. */
void installTerminationSignalHandler();

} // namespace ORVELA
