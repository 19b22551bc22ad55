/*
 * Renders the application icon at 256 pixels and samples three of them, so the expected colours
 * are tied to that size and to the drawing's layout.
 */
#include "app/WindowIcon.h"

#include <gtest/gtest.h>

namespace ORVELA
{

TEST (WindowIcon, DrawsTheLauncherIconAtTheAskedSize)
{
    const auto icon = createApplicationIcon (256);
    ASSERT_TRUE (icon.isValid());
    EXPECT_EQ (icon.getWidth(), 256);
    EXPECT_EQ (icon.getHeight(), 256);
    EXPECT_EQ (icon.getPixelAt (2, 2).getAlpha(), 0) << "rounded corner stays transparent";
    EXPECT_EQ (icon.getPixelAt (128, 232), juce::Colour (0xff1c1f26)) << "dark tile";
    EXPECT_EQ (icon.getPixelAt (146, 146), juce::Colour (0xff59c7ff)) << "accent hub of the dial";
}

} // namespace ORVELA
