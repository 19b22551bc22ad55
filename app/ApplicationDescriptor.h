#pragma once

#include <juce_graphics/juce_graphics.h>

namespace ORVELA
{

/** Identity of one application of the ORVELA family. */
struct ApplicationDescriptor
{
    juce::String applicationId;
    juce::String ghostLabel;
    juce::Rectangle<int> defaultBounds;
    int minimumGhostWidth = 64;
    int minimumGhostHeight = 48;

    /** The values of ORVELA Timer. */
    static ApplicationDescriptor timer() { return {"local.orvela.timer", "Timer", {100, 100, 500, 520}, 64, 48}; }
};

} // namespace ORVELA
