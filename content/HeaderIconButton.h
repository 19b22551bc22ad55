#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace ORVELA
{

/** A small square button of the header strip drawing a vector icon. It takes its colours from
    the juce::TextButton colour ids, so the content's theme colours it like the other buttons. */
class HeaderIconButton final : public juce::Button
{
public:
    enum class Icon
    {
        pin,      ///< push-pin
        settings, ///< gear: ring, rays and centre dot
        close     ///< cross
    };

    /** The owner sets the tooltip; the icon is fixed for the button's life. */
    HeaderIconButton (const juce::String& name, Icon icon);

    void paintButton (juce::Graphics& g, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

    Icon getIcon() const noexcept { return icon; }

private:
    const Icon icon;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (HeaderIconButton)
};

} // namespace ORVELA
