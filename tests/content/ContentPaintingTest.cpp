/*
 * Paints the faces into images and checks colours, alphas and the extent of the drawn text. Most
 * cases go through render(), which applies face and settings and then takes a snapshot at scale 1,
 * so that pixel coordinates equal component coordinates. Where antialiasing or premultiplied alpha
 * rounds the result, the checks allow a small tolerance or add up neighbouring pixels. Colours
 * that the controls merely carry are read with findColour instead. The last two cases paint a
 * HeaderIconButton directly, without any content.
 */
#include "ContentFixture.h"

#include <functional>

namespace ORVELA
{
namespace
{
    class ContentPaintingTest : public test::ContentFixture
    {
    protected:
        // Opacities, the snapshot and other members of the content have to be set before this
        // call, because the image is taken at once. The snapshot keeps its alpha channel, which
        // the ghost and transition checks rely on.
        juce::Image render (ContentMode face, const Settings& settings)
        {
            content->setMode (face, settings);
            return content->createComponentSnapshot (content->getLocalBounds(), true, 1.0f);
        }

        static Settings withTheme (bool dark)
        {
            Settings settings;
            settings.darkTheme = dark;
            return settings;
        }

        // Compares the four channels one by one, alpha included, and each may differ by the
        // tolerance. A failure prints both colours with their alpha.
        static void expectColour (juce::Colour actual, juce::Colour expected, const char* what, int tolerance = 1)
        {
            const auto near = [tolerance] (int a, int b) { return std::abs (a - b) <= tolerance; };
            EXPECT_TRUE (near (actual.getAlpha(), expected.getAlpha()) && near (actual.getRed(), expected.getRed()) &&
                         near (actual.getGreen(), expected.getGreen()) && near (actual.getBlue(), expected.getBlue()))
                << what << ": " << actual.toDisplayString (true) << " instead of " << expected.toDisplayString (true);
        }
    };

    // The border colour the default settings lead to. Its alpha 0xe6 is 230, which the transition
    // test halves.
    const juce::Colour baseColour{0xe659c7ffu};

    /** How much of an outline's colour two neighbouring pixels hold together, 0 to 255: a line
        one pixel thick along the border between them covers half of each (or some other split),
        so the two shares add up to the line's alpha, give or take the antialiasing's rounding
        (a few steps of 255). background1 and background2 are the colours
        under the two pixels; the line is pure red. */
    int outlineAlphaAcross (juce::Colour pixel1, juce::Colour background1, juce::Colour pixel2,
                            juce::Colour background2)
    {
        // Solves pixel = background + share * (255 - background) for the share, in the red
        // channel, as the line's red is 255. Over the dark panel's red of 41 a pixel of 111 gives
        // 70 / 214 = 0.327, and two of them add up to 167, next to 0xa6 = 166. A background with a
        // red of 255 would divide by zero.
        const auto share = [] (juce::Colour pixel, juce::Colour background)
        { return (pixel.getRed() - background.getRed()) / (255.0 - background.getRed()); };

        return juce::roundToInt (255.0 * (share (pixel1, background1) + share (pixel2, background2)));
    }

    /** The box around every pixel of the area that counts as ink. */
    juce::Rectangle<int> inkBounds (const juce::Image& image, juce::Rectangle<int> area,
                                    const std::function<bool (juce::Colour)>& isInk)
    {
        // Stays empty when no pixel qualifies, so callers can test for missing ink. Right and
        // bottom are exclusive: one pixel gives a box of 1 by 1.
        juce::Rectangle<int> ink;

        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
                if (isInk (image.getPixelAt (x, y)))
                    ink = ink.isEmpty() ? juce::Rectangle<int> (x, y, 1, 1) : ink.getUnion ({x, y, 1, 1});

        return ink;
    }
} // namespace

TEST_F (ContentPaintingTest, PanelOutlinesTakeTheAccentAtTheirOwnAlpha)
{
    // The accent's own alpha (0x20 here) never counts: the panel outline has 0xA6, the
    // countdown panel's outline 0x4C.
    Settings settings;
    settings.baseColour = juce::Colour (0x20ff0000u);
    const auto panel = juce::Colour (0xff292929u);
    const auto countdownPanel = juce::Colour (0xff0d0f14u);

    for (auto face : {ContentMode::application, ContentMode::settings, ContentMode::palette})
    {
        const auto image = render (face, settings);
        // The outline is split between columns 0 and 1, and both have the panel colour beneath
        // them.
        EXPECT_NEAR (outlineAlphaAcross (image.getPixelAt (0, 300), panel, image.getPixelAt (1, 300), panel), 0xa6, 8)
            << "panel outline, face " << (int) face;
    }

    const auto image = render (ContentMode::application, settings);
    const auto area = control ("countdownLabel").getBounds();
    const auto y = area.getCentreY();
    // Here the two pixels lie on different grounds, the panel at x = 23 and the countdown panel at
    // x = 24, so each share is worked out against its own background.
    EXPECT_NEAR (outlineAlphaAcross (image.getPixelAt (area.getX() - 1, y), panel, image.getPixelAt (area.getX(), y),
                                     countdownPanel),
                 0x4c, 4)
        << "countdown panel outline";
}

TEST_F (ContentPaintingTest, GhostLabelTakesTheBaseColourWithItsAlphaAndTheChosenSize)
{
    Settings settings;
    settings.baseColour = juce::Colour (0x80ff0000u);
    settings.borderEnabled = false;

    int previousHeight = 0;

    for (const auto size : {12.0, 24.0})
    {
        settings.labelFontSize = size;
        const auto image = render (ContentMode::ghost, settings);
        const auto box = content->ghostLabelHitBounds();
        // Starts transparent, so any ink replaces it. Glyph edges are antialiased, and only the
        // most opaque pixel shows the colour as it was chosen.
        juce::Colour strongest;

        for (int y = box.getY(); y < box.getBottom(); ++y)
            for (int x = box.getX(); x < box.getRight(); ++x)
                if (image.getPixelAt (x, y).getAlpha() > strongest.getAlpha())
                    strongest = image.getPixelAt (x, y);

        // Ink of alpha 128 over a fill of alpha 2 comes to about 129, which the tolerance of 3
        // covers.
        expectColour (strongest, juce::Colour (0x82ff0000u), "label ink over the alpha-2 fill", 3);

        // "Timer" stands about as tall as its capital T, some two thirds of the font height.
        const auto ink = inkBounds (image, box, [] (juce::Colour c) { return c.getAlpha() > 0x40; });

        // The limits are 7 to 11 pixels for size 12 and 13 to 23 for size 24. They don't overlap,
        // so a label that ignored the chosen size would fail.
        EXPECT_GE (ink.getHeight(), juce::roundToInt (size * 0.55)) << "font size " << size;
        EXPECT_LE (ink.getHeight(), juce::roundToInt (size * 0.95)) << "font size " << size;
        EXPECT_GT (ink.getHeight(), previousHeight);
        previousHeight = ink.getHeight();
    }
}

TEST_F (ContentPaintingTest, SettingsSlidersHaveTheirCaptionsAtTheirLeft)
{
    for (const auto dark : {true, false})
    {
        SCOPED_TRACE (dark ? "dark" : "light");
        const auto image = render (ContentMode::settings, withTheme (dark));
        int previousWidth = 0;

        // In slider order: "Ghost Scale", "Border Width", "Label Font Size", each wider.
        for (const auto* id : {"ghostScaleSlider", "borderWidthSlider", "labelFontSizeSlider"})
        {
            const auto slider = control (id).getBounds();
            // The 150 pixels that end 10 before the slider: for a slider at x = 248 they run from
            // 88 to 238.
            const juce::Rectangle<int> caption{slider.getX() - 160, slider.getY(), 150, slider.getHeight()};
            // Ink is whatever contrasts with the panel: bright pixels in the dark theme, dark ones
            // in the light theme.
            const auto ink =
                inkBounds (image, caption, [dark] (juce::Colour c) { return (c.getBrightness() > 0.5f) == dark; });

            ASSERT_FALSE (ink.isEmpty()) << id << ": no caption";
            EXPECT_GE (ink.getRight(), caption.getRight() - 3) << id << ": justified to the right";
            EXPECT_GE (ink.getHeight(), 8) << id;
            EXPECT_LE (ink.getHeight(), 13) << id << ": a font of height 13";
            // The captions get longer from slider to slider, so growing widths show that each one
            // stands beside its own slider.
            EXPECT_GT (ink.getWidth(), previousWidth) << id;
            previousWidth = ink.getWidth();
        }
    }
}

TEST_F (ContentPaintingTest, PanelFacesUseTheThemeColours)
{
    struct Theme
    {
        bool dark;
        juce::Colour panel, countdownPanel, separator, text;
    };

    for (const auto& theme : {Theme{true, juce::Colour (0xff292929u), juce::Colour (0xff0d0f14u),
                                    juce::Colour (0xff494949u), juce::Colours::white},
                              Theme{false, juce::Colour (0xffe7e8eau), juce::Colour (0xfff4f6f9u),
                                    juce::Colour (0xffd5d8dcu), juce::Colours::black}})
    {
        SCOPED_TRACE (theme.dark ? "dark" : "light");

        for (auto face : {ContentMode::application, ContentMode::settings, ContentMode::palette})
        {
            SCOPED_TRACE ((int) face);
            const auto image = render (face, withTheme (theme.dark));
            // x = 5 lies between the panel's outline and the controls, which start further right,
            // so the bare panel is seen.
            expectColour (image.getPixelAt (5, 300), theme.panel, "panel");
            expectColour (image.getPixelAt (100, 41), theme.separator, "header separator");
            // Read after rendering, since it is setMode inside render() that hands the theme's
            // colours to the controls.
            EXPECT_EQ (control<juce::Label> ("titleLabel").findColour (juce::Label::textColourId), theme.text);
        }

        // Rendered once more, because the loop ended with the palette, which has no countdown
        // panel.
        const auto timer = render (ContentMode::application, withTheme (theme.dark));
        expectColour (timer.getPixelAt (40, 200), theme.countdownPanel, "countdown panel");
    }
}

TEST_F (ContentPaintingTest, GhostShowsOnlyItsBorderAndLabelOverAnAlmostClearFill)
{
    Settings settings;
    settings.borderWidth = 2.0;
    const auto image = render (ContentMode::ghost, settings);

    // Away from border and label just the fill is left, at alpha 2 of 255.
    EXPECT_EQ (image.getPixelAt (100, 100).getAlpha(), 2);
    // The border is 2 pixels wide, so column 1 is still part of it.
    expectColour (image.getPixelAt (1, 260), baseColour, "border", 3); // premultiplied rounding

    const auto box = content->ghostLabelHitBounds();
    EXPECT_EQ (box.getCentre(), juce::Point<int> (250, 260));
    bool labelDrawn = false;

    // Looks along the middle row for an alpha above 100, far more than the fill has, so only the
    // text can satisfy it.
    for (int x = box.getX(); x < box.getRight(); ++x)
        labelDrawn = labelDrawn || image.getPixelAt (x, box.getCentreY()).getAlpha() > 100;

    EXPECT_TRUE (labelDrawn);
}

TEST_F (ContentPaintingTest, GhostWithoutBorderPaintsNothingOutsideTheLabelBox)
{
    Settings settings;
    settings.borderEnabled = false;
    const auto image = render (ContentMode::ghost, settings);
    const auto box = content->ghostLabelHitBounds();

    EXPECT_EQ (image.getPixelAt (1, 260).getAlpha(), 0);
    EXPECT_EQ (image.getPixelAt (100, 100).getAlpha(), 0);
    // One pixel below the box's top edge is still above the text, so this pixel holds the fill
    // alone.
    EXPECT_EQ (image.getPixelAt (box.getX() + 3, box.getY() + 1).getAlpha(), 2) << "the box carries the fill";
}

TEST_F (ContentPaintingTest, TransitionBorderFadesWithTheBorderOpacity)
{
    content->borderOpacity = 0.5f;
    auto image = render (ContentMode::transition, Settings());
    // Half of the border colour's alpha: 230 * 0.5 = 115.
    EXPECT_EQ (image.getPixelAt (1, 260).getAlpha(), 115);
    EXPECT_EQ (image.getPixelAt (250, 260).getAlpha(), 0) << "no fill, no label";

    // The product is limited, not the factor: 230 * 2 = 460 is cut to 255, while an opacity held
    // to 1 would give 230.
    content->borderOpacity = 2.0f;
    image = render (ContentMode::transition, Settings());
    EXPECT_EQ (image.getPixelAt (1, 260).getAlpha(), 255);
}

TEST_F (ContentPaintingTest, TransitionDrawsTheSnapshotScaledToTheContent)
{
    // A tenth of the content's 500 by 520 in both directions. The point (480, 500) checked below
    // corresponds to (48, 50) in the snapshot, so it is red only if the image is stretched over
    // the whole content.
    juce::Image snapshot (juce::Image::ARGB, 50, 52, true);
    snapshot.clear (snapshot.getBounds(), juce::Colours::red);
    content->snapshot = snapshot;
    content->snapshotOpacity = 1.0f;

    auto image = render (ContentMode::transition, Settings());
    expectColour (image.getPixelAt (250, 260), juce::Colours::red, "snapshot centre");
    expectColour (image.getPixelAt (480, 500), juce::Colours::red, "snapshot stretched to the corner");

    // 255 * 0.001 is about 0.26, less than one step of alpha, so nothing may be left to see.
    content->snapshotOpacity = 0.001f;
    image = render (ContentMode::transition, Settings());
    EXPECT_EQ (image.getPixelAt (250, 260).getAlpha(), 0);
}

TEST_F (ContentPaintingTest, ControlsTakeTheAccentAtFullOpacity)
{
    Settings settings;
    // An accent that is nearly transparent, to show which controls replace its alpha.
    settings.baseColour = juce::Colour (0x2040a0c0u);
    settings.darkTheme = false;
    content->setMode (ContentMode::application, settings);

    // Thumb, tick and focus outline keep the accent's red, green and blue but are made opaque, so
    // they stay visible with a faint accent.
    EXPECT_EQ (control ("volumeSlider").findColour (juce::Slider::thumbColourId), juce::Colour (0xff40a0c0u));
    EXPECT_EQ (control ("muteToggle").findColour (juce::ToggleButton::tickColourId), juce::Colour (0xff40a0c0u));
    EXPECT_EQ (field (0).findColour (juce::TextEditor::focusedOutlineColourId), juce::Colour (0xff40a0c0u));
    EXPECT_EQ (field (0).findColour (juce::TextEditor::backgroundColourId), juce::Colours::white);
    // The start button has an alpha of its own, 0xd9, whatever alpha the accent has.
    EXPECT_EQ (control ("startButton").findColour (juce::TextButton::buttonColourId), juce::Colour (0xd940a0c0u));
    EXPECT_EQ (control ("startButton").findColour (juce::TextButton::textColourOffId), juce::Colours::black);
    // The close button's colour is fixed and doesn't follow the accent.
    EXPECT_EQ (control ("closeButton").findColour (juce::TextButton::buttonOnColourId), juce::Colour (0xffe14a55u));
    // This button shows the chosen colour itself, so here the accent's own alpha is kept.
    EXPECT_EQ (control ("borderColourButton").findColour (juce::TextButton::buttonColourId), settings.baseColour);
    EXPECT_EQ (control ("statusLabel").findColour (juce::Label::textColourId), juce::Colours::black);
}

TEST_F (ContentPaintingTest, GhostLabelBoxFitsTheTextAndStaysInsideSmallGhosts)
{
    content->setMode (ContentMode::ghost, Settings());
    const auto box = content->ghostLabelHitBounds();
    EXPECT_GT (box.getWidth(), 12 + 20);
    // The box is 10 pixels higher than the label's font, bold at the default size of 12.
    EXPECT_EQ (box.getHeight(),
               juce::roundToInt (juce::Font (juce::FontOptions (12.0f, juce::Font::bold)).getHeight()) + 10);

    content->setSize (60, 40);
    // The text is taken up by the next call of ghostLabelHitBounds(), without setting the mode
    // again.
    content->ghostLabelText = "A rather long ghost label";
    const auto small = content->ghostLabelHitBounds();
    // The box is held 8 pixels below the content's size: 60 - 8 = 52 wide and at most 40 - 8 = 32
    // high. The long text would need more.
    EXPECT_EQ (small.getWidth(), 52);
    EXPECT_LE (small.getHeight(), 32);
    EXPECT_TRUE (content->getLocalBounds().contains (small));
}

//==============================================================================
namespace
{
    // Paints with the given states, so no mouse is needed. The pixel (3, 15) is left of the icon:
    // in a button 34 wide the centre is 17, and the icon begins no further left than 17 - 11 = 6.
    // The button has to be at least 4 by 16 pixels for this point to lie on it.
    juce::Colour backgroundOf (HeaderIconButton& button, bool highlighted, bool down)
    {
        juce::Image image (juce::Image::ARGB, button.getWidth(), button.getHeight(), true, juce::SoftwareImageType());
        juce::Graphics g (image);
        button.paintButton (g, highlighted, down);
        return image.getPixelAt (3, 15);
    }

    // Sets the colours on the button itself, because without a content there is no theme to supply
    // them. The size is the one that the header gives its buttons.
    std::unique_ptr<HeaderIconButton> themedButton (const juce::String& name, HeaderIconButton::Icon icon)
    {
        auto button = std::make_unique<HeaderIconButton> (name, icon);
        button->setSize (34, 30);
        button->setColour (juce::TextButton::buttonColourId, juce::Colour (0xff292929u));
        button->setColour (juce::TextButton::buttonOnColourId, juce::Colour (0xff59c7ffu));
        button->setColour (juce::TextButton::textColourOffId, juce::Colours::white);
        button->setColour (juce::TextButton::textColourOnId, juce::Colours::white);
        return button;
    }
} // namespace

TEST (HeaderIconButton, BackgroundFollowsHoverPressAndToggleState)
{
    auto pin = themedButton ("Pin", HeaderIconButton::Icon::pin);

    EXPECT_EQ (backgroundOf (*pin, false, false), juce::Colour (0xff292929u));
    EXPECT_EQ (backgroundOf (*pin, true, false), juce::Colour (0xff292929u).contrasting (0.08f)) << "hover";
    EXPECT_EQ (backgroundOf (*pin, false, true), juce::Colour (0xff59c7ffu)) << "pressed";

    pin->setToggleState (true, juce::dontSendNotification);
    // Hovering over a toggled button must not bring back the lighter hover shade.
    EXPECT_EQ (backgroundOf (*pin, true, false), juce::Colour (0xff59c7ffu)) << "a pinned pin keeps its accent";

    auto close = themedButton ("Close", HeaderIconButton::Icon::close);
    close->setColour (juce::TextButton::buttonOnColourId, juce::Colour (0xffe14a55u));
    EXPECT_EQ (backgroundOf (*close, true, true), juce::Colour (0xffe14a55u)) << "red while pressed";
    // The same button was painted as pressed just before, so this shows that nothing of that state
    // is kept.
    EXPECT_EQ (backgroundOf (*close, false, false), juce::Colour (0xff292929u)) << "never stays red";
}

TEST (HeaderIconButton, IconsAreDrawnAroundTheCentreAtAFixedSize)
{
    for (auto icon : {HeaderIconButton::Icon::pin, HeaderIconButton::Icon::settings, HeaderIconButton::Icon::close})
    {
        SCOPED_TRACE ((int) icon);

        // The icon's limits follow the centre: x from 6 to 28 at a width of 34, and from 19 to 41
        // at 60. An icon that grew with the button would leave the second range.
        for (auto size : {juce::Point<int> (34, 30), juce::Point<int> (60, 50)})
        {
            auto button = themedButton ("Icon", icon);
            button->setSize (size.x, size.y);
            juce::Image image (juce::Image::ARGB, size.x, size.y, true, juce::SoftwareImageType());
            juce::Graphics g (image);
            button->paintButton (g, false, false);

            // White icon pixels lie within 11 pixels of the centre, whatever the button's size.
            juce::Rectangle<int> iconBounds;

            // The background's red is 0x29 and the icon's 0xff, so a threshold of 0x80 keeps the
            // icon and drops its faint antialiased edges.
            for (int y = 0; y < size.y; ++y)
                for (int x = 0; x < size.x; ++x)
                    if (image.getPixelAt (x, y).getRed() > 0x80)
                        iconBounds = iconBounds.isEmpty() ? juce::Rectangle<int> (x, y, 1, 1)
                                                          : iconBounds.getUnion ({x, y, 1, 1});

            // Checked first, since an icon that was not drawn has no bounds worth comparing.
            EXPECT_FALSE (iconBounds.isEmpty());
            EXPECT_TRUE (juce::Rectangle<int> (size.x / 2 - 11, size.y / 2 - 11, 22, 22).contains (iconBounds))
                << iconBounds.toString().toStdString();
        }
    }
}

} // namespace ORVELA
