/*
 * Checks how the content answers the mouse: which presses move its top-level window, when entry,
 * movement and exit are reported, and which points count as part of it. A test first calls
 * present(), which chooses the face, puts the window back and empties the recorder, then calls the
 * content's handlers directly and compares the window position with the recorded calls. Tests that
 * loop over cases present again for each one, because a drag leaves the window displaced. The
 * pointer position is separate from the positions inside the events, so a test of exits or of the
 * active area has to set it before asking.
 */
#include "ContentFixture.h"
#include "RecordingActions.h"
#include "support/MouseEvents.h"

#include <optional>

namespace ORVELA
{
namespace
{
    // Not zero, so that mixing up local and screen coordinates shows: local (50, 60) must come out
    // as screen (150, 260).
    const juce::Point<int> windowOrigin{100, 200};
    const juce::ModifierKeys noKeys;
    const juce::ModifierKeys shift{juce::ModifierKeys::shiftModifier};

    using Calls = std::vector<std::string>;
    // Compared as a whole list, so a missing end, a second start or an extra call fails as well.
    const Calls oneDrag{"dragStarted", "dragEnded"};

    /** A content of 500 x 520 inside a stand-in for the window, which is its top-level
        component. The pointer's screen position is the test's; events are synthetic JUCE mouse
        events with positions in the coordinates of the component that receives them. */
    class ContentPointerTest : public test::ContentFixture
    {
    protected:
        juce::Component window;
        test::RecordingActions recorded;
        // Starts far outside the window, so the pointer counts as inside only after a test has put
        // it there.
        juce::Point<float> pointer{-1000.0f, -1000.0f};
        // Where the last movePointerTo() ended; it decides between enter, move and exit. present()
        // does not reset it.
        bool pointerOverContent = false;

        void SetUp() override
        {
            ContentFixture::SetUp();
            // The second point is the opposite corner, not a size: (100, 200) to (600, 720) gives
            // 500 x 520.
            window.setBounds ({windowOrigin, windowOrigin + juce::Point<int> (500, 520)});
            window.addAndMakeVisible (*content);
            recorded.attachTo (*content);
            // The lambda reads the member at each call, so assigning pointer is enough to move it.
            // It captures the fixture, which must therefore outlive the content.
            content->setPointerPositionSource ([this] { return pointer; });
        }

        // The content belongs to the base class and would otherwise outlive window, recorded and
        // pointer, which are members of this class and are destroyed first. It is wired to all
        // three, so it has to go while they still exist.
        void TearDown() override { content.reset(); }

        void present (ContentMode face, const Settings& settings = {})
        {
            // The recorder is cleared last, so that nothing reported by the change of face or by
            // moving the window back counts towards the test.
            content->setMode (face, settings);
            window.setTopLeftPosition (windowOrigin);
            recorded.clear();
        }

        // Depends on where the window is at the time of the call: (10, 20) is (110, 220) at the
        // origin, but something else after a drag.
        juce::Point<int> screenOf (juce::Point<int> local) const { return content->localPointToGlobal (local); }

        /** Presses at a point of the content (received by target, the content or one of its
            children), drags the pointer by offset in two steps and releases. */
        void pressDragRelease (juce::Point<int> local, juce::ModifierKeys keys, juce::Point<int> offset,
                               juce::Component* target = nullptr)
        {
            auto& receiver = target != nullptr ? *target : *content;
            // Taken once before the press. The window moves during the drag, so converting again
            // for a later step would add its movement to the offset.
            const auto start = screenOf (local);
            const auto held = keys.withFlags (juce::ModifierKeys::leftButtonModifier);

            // The handlers called are the content's even when the event names a child, as when a
            // component listens to its children's mouse events.
            content->mouseDown (test::mouseEventAt (receiver, start, held));
            // The half-way step exposes a drag that adds the distance from the start to the
            // current position at each event: for an offset of (40, 25) it would move (20, 12) and
            // then (40, 25), ending at (60, 37). The halves are whole numbers, but the next step
            // uses the full offset, so the rounding does not reach the result.
            content->mouseDrag (test::mouseEventAt (receiver, start + offset / 2, held, start));
            content->mouseDrag (test::mouseEventAt (receiver, start + offset, held, start));
            content->mouseUp (test::mouseEventAt (receiver, start + offset, keys, start));
        }

        /** Moves the pointer to a point of the content (or beyond it) the way JUCE's mouse
            source does: the content gets enter, move or exit depending on whether it takes the
            point, which JUCE decides through its hit test. Only for faces without children. */
        void movePointerTo (juce::Point<int> local)
        {
            const auto screen = screenOf (local);
            // Set before any handler runs, because the content judges an exit by this position and
            // not by the event's.
            pointer = screen.toFloat();
            // A child under the point would be returned instead of the content and would look like
            // leaving it, hence the limit to faces without children.
            const auto over = content->getComponentAt (local) == content.get();
            const auto e = test::mouseEventAt (*content, screen, noKeys);

            // Going from outside to outside matches no branch and sends nothing, so a sweep that
            // starts beside the active area stays silent until it reaches it.
            if (over && ! pointerOverContent)
                content->mouseEnter (e);
            else if (over)
                content->mouseMove (e);
            else if (pointerOverContent)
                content->mouseExit (e);

            pointerOverContent = over;
        }

        juce::Component& child (const juce::String& id) { return control (id); }
    };
} // namespace

//==============================================================================
TEST_F (ContentPointerTest, PressInTheHeaderStripDragsTheWindow)
{
    present (ContentMode::application);
    pressDragRelease ({10, 20}, noKeys, {40, 25});

    EXPECT_EQ (window.getPosition(), windowOrigin + juce::Point<int> (40, 25));
    EXPECT_EQ (content->getPosition(), juce::Point<int>()) << "the window moves, not the content inside it";
    EXPECT_EQ (recorded.calls, oneDrag);
}

TEST_F (ContentPointerTest, OnlyTheHeaderStripOffTheButtonsDrags)
{
    struct Press
    {
        const char* what;
        // In the content's coordinates even when a child receives the press. The ranges leave out
        // their right and bottom edges: Pin's last pixel is (403, 35), while x = 404 is already
        // the gap and drags. In the same way the strip ends with row 41.
        juce::Point<int> local;
        const char* receiver; // a child that receives the press, or nullptr for the content
        bool drags;
    };

    // Width 500: Pin [370, 404), Settings [412, 446), Close [454, 488), all at y [6, 36).
    const Press presses[] = {
        {"title text", {10, 20}, nullptr, true},
        {"last row of the strip", {250, 41}, nullptr, true},
        {"first row below the strip", {10, 42}, nullptr, false},
        {"a timer control", {100, 320}, "startButton", false},
        {"Pin, top-left corner", {370, 6}, "pinButton", false},
        {"Pin, bottom-right corner", {403, 35}, "pinButton", false},
        {"Settings", {420, 20}, "settingsButton", false},
        {"Close, bottom-right corner", {487, 35}, "closeButton", false},
        {"Pin's area, as the content sees it", {380, 20}, nullptr, false},
        {"gap between Pin and Settings", {404, 20}, nullptr, true},
        {"right of Close", {488, 20}, nullptr, true},
        {"above the buttons", {420, 5}, nullptr, true},
        {"left of Pin", {369, 20}, nullptr, true},
    };

    // JUCE hands a press on the title to the content itself: labels take no clicks.
    ASSERT_EQ (content->getComponentAt (juce::Point<int> (10, 20)), content.get());

    // The strip and the buttons obey the same table in all three faces.
    for (auto face : {ContentMode::application, ContentMode::settings, ContentMode::palette})
    {
        for (const auto& press : presses)
        {
            SCOPED_TRACE (std::string (press.what) + " in face " + std::to_string ((int) face));
            present (face);
            pressDragRelease (press.local, noKeys, {30, 30},
                              press.receiver != nullptr ? &child (press.receiver) : nullptr);

            // Only whether the window moved is checked here; the exact distance is checked by the
            // test above.
            EXPECT_EQ (window.getPosition() != windowOrigin, press.drags);
            EXPECT_EQ (recorded.calls, press.drags ? oneDrag : Calls());
        }
    }
}

// The ghost drags from the point tried only with Shift, and the transition not at all. In the
// application face Shift changes nothing: the strip still drags and the area below it still does
// not.
TEST_F (ContentPointerTest, ShiftDragsTheGhostAndNothingElseNew)
{
    struct Press
    {
        ContentMode face;
        juce::ModifierKeys keys;
        juce::Point<int> local;
        bool drags;
    };

    const Press presses[] = {
        {ContentMode::ghost, shift, {30, 300}, true},        {ContentMode::ghost, noKeys, {30, 300}, false},
        {ContentMode::ghost, noKeys, {10, 20}, false},       {ContentMode::transition, shift, {10, 20}, false},
        {ContentMode::transition, noKeys, {10, 20}, false},  {ContentMode::application, shift, {10, 20}, true},
        {ContentMode::application, shift, {30, 300}, false},
    };

    for (const auto& press : presses)
    {
        SCOPED_TRACE ("face " + std::to_string ((int) press.face) + (press.keys.isShiftDown() ? " with Shift" : ""));
        present (press.face);
        pressDragRelease (press.local, press.keys, {-50, 70});

        // A drag to the left and down, so a lost sign would show: (100, 200) becomes (50, 270).
        EXPECT_EQ (window.getPosition(), press.drags ? windowOrigin + juce::Point<int> (-50, 70) : windowOrigin);
        EXPECT_EQ (recorded.calls, press.drags ? oneDrag : Calls());
    }
}

TEST_F (ContentPointerTest, ShiftDragsAGhostWithoutBorderByItsLabel)
{
    Settings labelOnly;
    labelOnly.borderEnabled = false;
    present (ContentMode::ghost, labelOnly);

    // Without a border only the label takes the mouse. Its box is asked from the content, so the
    // test does not depend on the layout.
    pressDragRelease (content->ghostLabelHitBounds().getCentre(), shift, {20, -20});

    EXPECT_EQ (window.getPosition(), windowOrigin + juce::Point<int> (20, -20));
    EXPECT_EQ (recorded.calls, oneDrag);
}

// Starts and ends must alternate even if a release is lost. The second press ends the open drag
// before starting its own, the first release ends that one, and the second release finds nothing
// open and reports nothing.
TEST_F (ContentPointerTest, APressWhileADragIsOpenClosesItFirst)
{
    present (ContentMode::application);
    const auto start = screenOf ({10, 20});
    const auto held = juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier);

    content->mouseDown (test::mouseEventAt (*content, start, held));
    content->mouseDown (test::mouseEventAt (*content, start, held)); // its release never arrived
    content->mouseUp (test::mouseEventAt (*content, start, noKeys));
    content->mouseUp (test::mouseEventAt (*content, start, noKeys));

    EXPECT_EQ (recorded.calls, (Calls{"dragStarted", "dragEnded", "dragStarted", "dragEnded"}));
}

//==============================================================================
TEST_F (ContentPointerTest, EntryIsReportedInEveryFaceMovementOnlyOverTheGhost)
{
    for (auto face : {ContentMode::application, ContentMode::settings, ContentMode::palette, ContentMode::transition,
                      ContentMode::ghost})
    {
        SCOPED_TRACE ("face " + std::to_string ((int) face));
        present (face);
        content->mouseEnter (test::mouseEventAt (*content, screenOf ({50, 60}), noKeys));
        content->mouseMove (test::mouseEventAt (*content, screenOf ({51, 60}), noKeys));
        // The position arrives in the label's coordinates, so the content has to convert it: the
        // report must be screen (152, 360), not a point relative to the label.
        content->mouseMove (test::mouseEventAt (child ("countdownLabel"), screenOf ({52, 160}), noKeys));

        const auto expected = face == ContentMode::ghost
                                  ? std::vector<juce::Point<int>>{{150, 260}, {151, 260}, {152, 360}}
                                  : std::vector<juce::Point<int>>{{150, 260}};
        EXPECT_EQ (recorded.entries, expected) << "screen positions";
    }
}

// Leaving a child also reaches the content as an exit. Whether the pointer has left is decided by
// its actual position, so moving from a button to the background reports nothing.
TEST_F (ContentPointerTest, ExitCountsOnlyWhenThePointerIsReallyOutside)
{
    present (ContentMode::application);
    auto& startButton = child ("startButton");

    pointer = screenOf ({250, 320}).toFloat(); // from the button onto the content's background
    content->mouseExit (test::mouseEventAt (startButton, screenOf ({250, 320}), noKeys));
    EXPECT_TRUE (recorded.calls.empty());

    // x = 500 is the first column beyond a content 500 wide.
    pointer = screenOf ({500, 320}).toFloat();
    content->mouseExit (test::mouseEventAt (startButton, screenOf ({500, 320}), noKeys));
    EXPECT_EQ (recorded.calls, Calls{"pointerLeft"});
}

TEST_F (ContentPointerTest, GhostWithoutBorderIsOnlyItsLabel)
{
    Settings labelOnly;
    labelOnly.borderEnabled = false;
    present (ContentMode::ghost, labelOnly);
    const auto box = content->ghostLabelHitBounds();
    const auto row = box.getCentreY();

    // Across the ghost from edge to edge, through the label, staying over the ghost.
    for (int x = 0; x < content->getWidth(); ++x)
        movePointerTo ({x, row});

    // Each column of the box gives one report: the first through mouseEnter, the others through
    // mouseMove. Columns before and after it give none.
    ASSERT_EQ ((int) recorded.entries.size(), box.getWidth()) << "one entry, then one report per move";

    // screenOf ({}) is the content's top-left corner on screen; subtracting it turns the reports
    // back into local points.
    for (const auto& entry : recorded.entries)
        EXPECT_TRUE (box.contains (entry - screenOf ({}))) << entry.toString();

    EXPECT_EQ (recorded.count ("pointerLeft"), 1) << "leaving the label counts as leaving";
    EXPECT_EQ (recorded.calls.back(), "pointerLeft");
}

TEST_F (ContentPointerTest, GhostWithBorderIsItsWholeRectangle)
{
    present (ContentMode::ghost);

    for (int x = 0; x < content->getWidth(); x += 7)
        movePointerTo ({x, 3});

    // The number of steps of 7, rounded up: a width of 500 gives 506 / 7 = 72 positions, from 0 to
    // 497.
    EXPECT_EQ (recorded.entries.size(), (size_t) (content->getWidth() + 6) / 7);
    EXPECT_EQ (recorded.count ("pointerLeft"), 0);

    movePointerTo ({content->getWidth(), 3});
    EXPECT_EQ (recorded.calls.back(), "pointerLeft");
}

// The area shrinks to the label box only for a ghost whose border is off. The other faces ignore
// the border setting and keep their whole rectangle.
TEST_F (ContentPointerTest, ActiveHitAreaByFaceBorderAndLabel)
{
    struct Look
    {
        const char* what;
        ContentMode face;
        bool border, label;
        bool wholeContent; // otherwise only the label box
    };

    const Look looks[] = {
        {"timer face", ContentMode::application, true, true, true},
        {"settings face, border off", ContentMode::settings, false, true, true},
        {"transition, border off", ContentMode::transition, false, true, true},
        {"ghost with border and label", ContentMode::ghost, true, true, true},
        {"ghost with border only", ContentMode::ghost, true, false, true},
        {"ghost with label only", ContentMode::ghost, false, true, false},
    };

    for (const auto& look : looks)
    {
        SCOPED_TRACE (look.what);
        Settings settings;
        settings.borderEnabled = look.border;
        settings.labelEnabled = look.label;
        present (look.face, settings);

        const auto w = content->getWidth();
        const auto h = content->getHeight();
        const auto box = content->ghostLabelHitBounds();
        // The points just right of the box and in the corners must lie in the content but outside
        // the box; a box touching the sides would make the table below wrong.
        ASSERT_TRUE (box.getX() > 0 && box.getRight() < w);

        const std::pair<juce::Point<int>, bool> points[] = {
            {box.getCentre(), true},
            {box.getTopLeft(), true},
            {box.getBottomRight() - juce::Point<int> (1, 1), true},
            {{box.getRight(), box.getCentreY()}, look.wholeContent},
            {{box.getCentreX(), box.getBottom()}, look.wholeContent},
            {{0, 0}, look.wholeContent},
            {{w - 1, h - 1}, look.wholeContent},
            {{-1, 10}, false},
            {{10, -1}, false},
            {{w, 10}, false},
            {{10, h}, false},
        };

        // hitTest() takes local points and the other check starts from the pointer's screen
        // position; both must give the same answer.
        for (const auto& [local, inside] : points)
        {
            EXPECT_EQ (content->hitTest (local.x, local.y), inside) << local.toString();
            pointer = screenOf (local).toFloat();
            EXPECT_EQ (content->pointerIsInsideActiveHitArea(), inside) << local.toString();
        }

        // The pointer's position is rounded to whole pixels first.
        pointer = screenOf ({0, 0}).toFloat() - juce::Point<float> (0.4f, 0.4f);
        // (99.6, 199.6) rounds to (100, 200), which is local (0, 0) and inside the whole content.
        // Cutting off the fraction would give (99, 199), one pixel outside.
        EXPECT_EQ (content->pointerIsInsideActiveHitArea(), look.wholeContent);
    }
}

} // namespace ORVELA
