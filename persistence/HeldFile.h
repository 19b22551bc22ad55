#pragma once

#include "persistence/Settings.h"
#include "persistence/TimerPreferences.h"

namespace ORVELA
{

/** When a state file that another program held at start-up is read again. Until it can be read,
    the program runs on defaults and writes nothing over the file; reading it costs a failed open,
    so once a second is often enough for a hold of a few seconds (a virus scanner or a backup
    tool at sign-in) and cheap for one that lasts. Times are milliseconds of a steady clock. */
class HeldFileRetry
{
public:
    static constexpr double retryIntervalMs = 1000.0;

    /** The file could not be read at nowMs; the next try is due a retry interval later. */
    void stillHeld (double nowMs)
    {
        held = true;
        nextTryMs = nowMs + retryIntervalMs;
    }

    /** The file has been read: no more tries. */
    void released() { held = false; }

    bool isHeld() const noexcept { return held; }
    bool isDue (double nowMs) const noexcept { return held && nowMs >= nextTryMs; }

private:
    bool held = false;
    double nextTryMs = 0.0;
};

/* Taking over a held file's contents once it can be read. Each takes three versions of the same
   record: what the program started with while the file was held (the defaults), what it holds
   now, and what the file holds. A value still as the program started takes the file's value; a
   value the user changed meanwhile stays as the user set it. */

/** Settings field by field. */
Settings adoptStoredSettings (const Settings& atStart, const Settings& current, const Settings& stored);

/** The four preferences field by field; the result keeps the current record's file and is not
    marked unreadable. */
TimerPreferences adoptStoredPreferences (const TimerPreferences& atStart, const TimerPreferences& current,
                                         const TimerPreferences& stored);

} // namespace ORVELA
