#include "app/WindowRenderer.h"

namespace ORVELA
{

void chooseWindowRenderer (juce::ComponentPeer&) {} // Linux has one renderer

} // namespace ORVELA
