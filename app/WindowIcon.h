#pragma once

#include <juce_graphics/juce_graphics.h>

namespace ORVELA
{

/** The application icon drawn at size × size pixels (a null image if it cannot be drawn). */
juce::Image createApplicationIcon (int size);

} // namespace ORVELA
