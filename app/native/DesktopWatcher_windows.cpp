#include "app/native/DesktopWatcher.h"

namespace ORVELA
{

// Windows tells JUCE what the X desktop must be watched for: JUCE's displays leave the taskbar
// out of each user area, the desktop always composites, and the pointer's crossings reach the
// window itself. So nothing is watched, and nothing is reported.
class DesktopWatcher::Watches
{
};

DesktopWatcher::DesktopWatcher (Callbacks) {}

DesktopWatcher::~DesktopWatcher() = default;

std::vector<juce::Rectangle<int>> DesktopWatcher::readWorkAreas() { return {}; }

void DesktopWatcher::watchPointerCrossings (void*) {}

bool DesktopWatcher::watchPointerMotion (bool) { return false; }

std::optional<juce::Point<int>> DesktopWatcher::watchedWindowPosition() { return std::nullopt; }

} // namespace ORVELA
