#pragma once

namespace ORVELA
{

/** Turns SIGTERM (sent by a desktop session at logout) into an ordinary application quit on
    the message thread, as JUCE already does for SIGINT, so the quit path runs and saves. */
void installTerminationSignalHandler();

} // namespace ORVELA
