// Feeds arbitrary bytes to the timer preferences reader, then checks that every value lies in its
// range and that a save of what was read reads back unchanged.

#include "FuzzSupport.h"

#include "foundation/StatePaths.h"
#include "persistence/TimerPreferences.h"

#include <cmath>

namespace
{
using namespace ORVELA;

void checkRanges (const TimerPreferences& p)
{
    fuzz::require (p.configuredSeconds >= 0 && p.configuredSeconds <= TimerPreferences::maximumSeconds,
                   "configuredSeconds out of range");
    fuzz::require (p.notificationSound >= 0 && p.notificationSound <= TimerPreferences::maximumSoundIndex,
                   "notificationSound out of range");
    // Both comparisons are false for a NaN, so it fails this check without a test of its own; an
    // infinity fails one side.
    fuzz::require (p.volume >= 0.0 && p.volume <= 100.0, "volume out of range or not a number");
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    // Static, so the first input builds it and all later inputs of the process share it.
    static const fuzz::ScratchHome home;
    const auto file = StatePaths::forCurrentUser().timerPreferencesFile();

    fuzz::ScratchHome::writeInput (file, data, size);
    const auto read = readTimerPreferences (file);
    checkRanges (read);

    // The save takes no path, so the reads of file below see it only while it resolves to that
    // same path.
    fuzz::require (writeTimerPreferences (read), "saving the preferences failed");
    const auto once = readTimerPreferences (file);
    // The volume goes through text and may lose its last digits, hence the tolerance; the other
    // values must match exactly.
    fuzz::require (once.configuredSeconds == read.configuredSeconds &&
                       once.notificationSound == read.notificationSound && once.muted == read.muted &&
                       std::abs (once.volume - read.volume) < 1.0e-9,
                   "saving changed the preferences");

    // The second round starts from values that have already been through the file, so here even
    // the volume must compare equal with ==.
    fuzz::require (writeTimerPreferences (once), "saving the preferences again failed");
    fuzz::require (readTimerPreferences (file) == once, "saved preferences do not read back unchanged");
    return 0;
}
