#include "ContentFixture.h"

// JUCE's own single step of the message loop (juce_Messaging_linux.cpp); modal loops are off.
namespace juce::detail
{
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce::detail

// Xlib's error hook, declared with opaque pointers to keep Xlib's macros out of the test.
extern "C" int (*XSetErrorHandler (int (*handler) (void* display, void* event))) (void*, void*);

namespace ORVELA
{
namespace
{
    class ContentKeyboardTest : public test::ContentFixture
    {
    protected:
        bool press (int keyCode, juce::ModifierKeys modifiers = {}, juce::juce_wchar character = 0)
        {
            return content->keyPressed (juce::KeyPress (keyCode, modifiers, character));
        }

        /** Puts the content in a window on the screen so the keyboard focus can move. */
        bool showOnDesktop()
        {
            // JUCE ignores X errors only in a real application; without a window manager,
            // Xvfb rejects a few of the window hints JUCE sets, which is harmless here.
            XSetErrorHandler ([] (void*, void*) { return 0; });

            content->addToDesktop (juce::ComponentPeer::windowHasTitleBar);
            content->setVisible (true);
            content->toFront (true);

            // CTest runs these cases one at a time with the other tests that show windows, so no
            // other window takes the focus. Waits for the X server to map and focus the window,
            // not for any time logic.
            for (int i = 0; i < 200 && ! content->getPeer()->isFocused(); ++i)
            {
                deliverPostedMessages();
                content->getPeer()->grabFocus();
                juce::Thread::sleep (10);
            }

            return content->getPeer()->isFocused();
        }

        /** Delivers the messages already posted (a text editor reports focus loss and Return
            asynchronously). */
        static void deliverPostedMessages()
        {
            while (juce::detail::dispatchNextMessageOnSystemQueue (true))
            {
            }
        }

        bool focused (int index) const { return field (index).hasKeyboardFocus (false); }
    };

    const juce::ModifierKeys shift{juce::ModifierKeys::shiftModifier};
    const juce::ModifierKeys ctrlShift{juce::ModifierKeys::shiftModifier | juce::ModifierKeys::ctrlModifier};
} // namespace

TEST_F (ContentKeyboardTest, SpaceStartsPausesAndResumesEscapeResets)
{
    EXPECT_TRUE (press (juce::KeyPress::spaceKey, {}, ' '));
    EXPECT_EQ (content->getTimerState(), TimerState::running);

    clock.advance (1500);
    EXPECT_TRUE (press (juce::KeyPress::spaceKey, {}, ' '));
    EXPECT_EQ (content->getTimerState(), TimerState::paused);
    EXPECT_EQ (content->getRemainingSeconds(), 299);

    EXPECT_TRUE (press (juce::KeyPress::spaceKey, {}, ' '));
    EXPECT_EQ (content->getTimerState(), TimerState::running);

    EXPECT_TRUE (press (juce::KeyPress::escapeKey));
    EXPECT_EQ (content->getTimerState(), TimerState::ready);
    EXPECT_EQ (content->getRemainingSeconds(), 300);
}

TEST_F (ContentKeyboardTest, ReturnAndKeypadEqualsStartOrResume)
{
    EXPECT_TRUE (press (juce::KeyPress::returnKey));
    EXPECT_EQ (content->getTimerState(), TimerState::running);

    click ("pauseButton");
    EXPECT_TRUE (press (juce::KeyPress::numberPadEquals));
    EXPECT_EQ (content->getTimerState(), TimerState::running);

    EXPECT_FALSE (press ('x', {}, 'x'));
}

TEST_F (ContentKeyboardTest, CountdownKeysWorkOnlyInTheTimerFace)
{
    for (auto face : {ContentMode::settings, ContentMode::palette, ContentMode::transition, ContentMode::ghost})
    {
        content->setMode (face, Settings());
        EXPECT_FALSE (press (juce::KeyPress::spaceKey, {}, ' '));
        EXPECT_FALSE (press (juce::KeyPress::returnKey));
        EXPECT_FALSE (press (juce::KeyPress::escapeKey));
        EXPECT_EQ (content->getTimerState(), TimerState::ready);
    }
}

TEST_F (ContentKeyboardTest, GlobalGhostKeyInEveryFace)
{
    int requests = 0;
    content->actions.globalGhostRequested = [&requests] { ++requests; };
    const juce::ModifierKeys commandShift{juce::ModifierKeys::shiftModifier | juce::ModifierKeys::commandModifier};
    const juce::ModifierKeys ctrl{juce::ModifierKeys::ctrlModifier};
    const juce::juce_wchar controlG = 0x07; // the text X11 gives Ctrl+G; the letter is the key code

    for (auto face : {ContentMode::application, ContentMode::settings, ContentMode::palette, ContentMode::transition,
                      ContentMode::ghost})
    {
        SCOPED_TRACE ("face " + std::to_string ((int) face));
        content->setMode (face, Settings());
        requests = 0;

        EXPECT_TRUE (press ('G', ctrlShift, 'G'));
        EXPECT_TRUE (press ('G', commandShift, 'g'));
        EXPECT_TRUE (press ('G', ctrlShift, controlG)) << "Ctrl+Shift+G as X11 delivers it";
        EXPECT_EQ (requests, 3);

        EXPECT_FALSE (press ('G', shift, 'G'));
        EXPECT_FALSE (press ('G', {}, 'g'));
        EXPECT_FALSE (press ('G', ctrl, controlG)) << "Ctrl+G without Shift";
        EXPECT_FALSE (press ('H', ctrlShift, 0x08));
        EXPECT_EQ (requests, 3);
    }

    EXPECT_EQ (content->getTimerState(), TimerState::ready);
    content->actions.globalGhostRequested = nullptr;
    EXPECT_TRUE (press ('G', ctrlShift, 'G')) << "used even without a listener";
}

TEST_F (ContentKeyboardTest, ArrowKeysMoveBetweenTheFieldsAndWrapAround)
{
    ASSERT_TRUE (showOnDesktop()) << "the test window did not get the keyboard focus";

    field (0).grabKeyboardFocus();
    ASSERT_TRUE (focused (0));

    EXPECT_TRUE (field (0).keyPressed (juce::KeyPress (juce::KeyPress::upKey)));
    EXPECT_TRUE (focused (2)) << "up from hours reaches seconds";

    EXPECT_TRUE (field (2).keyPressed (juce::KeyPress (juce::KeyPress::downKey, shift, 0)));
    EXPECT_TRUE (focused (0)) << "down from seconds reaches hours";

    EXPECT_TRUE (field (0).keyPressed (juce::KeyPress (juce::KeyPress::rightKey)));
    EXPECT_TRUE (focused (1));
    EXPECT_EQ (field (1).getHighlightedRegion(), juce::Range<int> (0, 2)) << "the text is selected";

    EXPECT_TRUE (field (1).keyPressed (juce::KeyPress (juce::KeyPress::leftKey)));
    EXPECT_TRUE (focused (0));
}

TEST_F (ContentKeyboardTest, LeavingAFieldCommitsItAndStartTakesTheFocus)
{
    ASSERT_TRUE (showOnDesktop()) << "the test window did not get the keyboard focus";

    field (1).grabKeyboardFocus();
    field (1).setText ("7", false);
    field (1).keyPressed (juce::KeyPress (juce::KeyPress::rightKey));
    deliverPostedMessages();
    EXPECT_EQ (content->getConfiguredSeconds(), 7 * 60);
    EXPECT_EQ (field (1).getText(), "07");

    field (2).setText ("30", false);
    field (2).keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
    deliverPostedMessages();
    EXPECT_EQ (content->getTimerState(), TimerState::running);
    EXPECT_EQ (content->getRemainingSeconds(), 7 * 60 + 30);
    EXPECT_TRUE (content->hasKeyboardFocus (false));
}

TEST (TimeFieldEditor, ArrowKeysAreConsumedEvenWithoutNavigation)
{
    TimeFieldEditor field;
    EXPECT_TRUE (field.keyPressed (juce::KeyPress (juce::KeyPress::upKey)));

    std::vector<int> steps;
    field.onNavigate = [&steps] (int step) { steps.push_back (step); };
    const juce::ModifierKeys anyModifiers{juce::ModifierKeys::ctrlModifier | juce::ModifierKeys::altModifier};

    for (auto code :
         {juce::KeyPress::upKey, juce::KeyPress::leftKey, juce::KeyPress::downKey, juce::KeyPress::rightKey})
        field.keyPressed (juce::KeyPress (code, anyModifiers, 0));

    EXPECT_EQ (steps, (std::vector<int>{-1, -1, 1, 1}));
}

} // namespace ORVELA
