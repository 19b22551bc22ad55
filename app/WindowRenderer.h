#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace ORVELA
{

/** Picks the renderer of the window's native peer, once the peer is final: JUCE's own choice,
    except under Wine on Windows, where JUCE's Direct2D renderer draws nothing and its software
    renderer works. */
void chooseWindowRenderer (juce::ComponentPeer& peer);

} // namespace ORVELA
