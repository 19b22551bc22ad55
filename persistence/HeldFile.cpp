/*
 * Merges what a state file holds into a record that was in use while the file could not be read.
 * Each function copies the current record and lets adoptIfUnchanged() decide field by field, so
 * one changed value does not hold back the others. A field not named here is not taken from the
 * file, so a new one needs its own line.
 */
#include "persistence/HeldFile.h"

namespace ORVELA
{
namespace
{
    template <typename Value> void adoptIfUnchanged (Value& current, const Value& atStart, const Value& stored)
    {
        // With 3 at the start and 5 stored, a current 3 becomes 5 and a current 4 stays 4; a value
        // changed and then set back to 3 counts as unchanged.
        if (current == atStart)
            current = stored;
    }
} // namespace

Settings adoptStoredSettings (const Settings& atStart, const Settings& current, const Settings& stored)
{
    auto result = current;
    adoptIfUnchanged (result.ghostScale, atStart.ghostScale, stored.ghostScale);
    adoptIfUnchanged (result.borderWidth, atStart.borderWidth, stored.borderWidth);
    adoptIfUnchanged (result.borderEnabled, atStart.borderEnabled, stored.borderEnabled);
    adoptIfUnchanged (result.labelEnabled, atStart.labelEnabled, stored.labelEnabled);
    adoptIfUnchanged (result.labelFontSize, atStart.labelFontSize, stored.labelFontSize);
    adoptIfUnchanged (result.colorSaturation, atStart.colorSaturation, stored.colorSaturation);
    adoptIfUnchanged (result.colorBrightness, atStart.colorBrightness, stored.colorBrightness);
    adoptIfUnchanged (result.animationEnabled, atStart.animationEnabled, stored.animationEnabled);
    adoptIfUnchanged (result.pinned, atStart.pinned, stored.pinned);
    adoptIfUnchanged (result.darkTheme, atStart.darkTheme, stored.darkTheme);
    adoptIfUnchanged (result.baseColour, atStart.baseColour, stored.baseColour);

    // Border and label each taken from another side may both be off: the usual rule decides.
    return normaliseSettings (result);
}

TimerPreferences adoptStoredPreferences (const TimerPreferences& atStart, const TimerPreferences& current,
                                         const TimerPreferences& stored)
{
    auto result = current;
    // The copy may still carry the mark from the time the file was held, while stored comes from a
    // file that has been read.
    result.fileUnreadable = false;
    adoptIfUnchanged (result.configuredSeconds, atStart.configuredSeconds, stored.configuredSeconds);
    adoptIfUnchanged (result.notificationSound, atStart.notificationSound, stored.notificationSound);
    adoptIfUnchanged (result.volume, atStart.volume, stored.volume);
    adoptIfUnchanged (result.muted, atStart.muted, stored.muted);
    return result;
}

} // namespace ORVELA
