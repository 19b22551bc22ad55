/*
 * Checks how the content answers the keyboard: which keys it consumes, what they do to the
 * countdown and where the focus goes. Cases about plain key handling call the content's keyPressed
 * through press() and need no window. Cases about focus first put the content on the desktop and
 * assert that it got the focus, since a component can hold the keyboard focus only while it is
 * showing. They then send keys either straight to a field's keyPressed or through the window's
 * peer, which adds the climb to parent components and Tab navigation. Effects that JUCE posts as
 * messages are delivered by hand before they are checked.
 */
#include "ContentFixture.h"
#include "support/MessageLoop.h"

#if JUCE_LINUX
// Xlib's error hook, declared with opaque pointers to keep Xlib's macros out of the test.
extern "C" int (*XSetErrorHandler (int (*handler) (void* display, void* event))) (void*, void*);
#endif

namespace ORVELA
{
namespace
{
    class ContentKeyboardTest : public test::ContentFixture
    {
    protected:
        // Returns what the content answers, true for a consumed key. The call ignores the focus,
        // so a field that would get the key first in a real window has no part in it.
        bool press (int keyCode, juce::ModifierKeys modifiers = {}, juce::juce_wchar character = 0)
        {
            return content->keyPressed (juce::KeyPress (keyCode, modifiers, character));
        }

        /** Puts the content in a window on the screen so the keyboard focus can move. */
        bool showOnDesktop()
        {
#if JUCE_LINUX
            // JUCE ignores X errors only in a real application; without a window manager,
            // Xvfb rejects a few of the window hints JUCE sets, which is harmless here.
            XSetErrorHandler ([] (void*, void*) { return 0; });
#endif

            // Creates the native window. It has to come first, because getPeer() returns null
            // until then and its result is dereferenced below.
            content->addToDesktop (juce::ComponentPeer::windowHasTitleBar);
            content->setVisible (true);
            content->toFront (true);

            // CTest runs these cases one at a time with the other tests that show windows, so no
            // other window takes the focus. Waits for the X server to map and focus the window,
            // not for any time logic, and then until the focus has stayed for a few rounds, so
            // that no focus event still on its way moves it while the test runs.
            auto& peer = *content->getPeer();

            // The count restarts at 0 as soon as the focus is lost: focus in rounds 1 to 3 and a
            // loss in round 4 means that five more focused rounds in a row are needed. At 10 ms a
            // round, a window that stays unfocused is given up after some 3 seconds.
            for (int i = 0, focusedRounds = 0; i < 300 && focusedRounds < 5; ++i)
            {
                test::deliverPostedMessages();
                // Passing true accepts the focus on a child too, as the content may hand it to one
                // of its controls.
                focusedRounds = peer.isFocused() && content->hasKeyboardFocus (true) ? focusedRounds + 1 : 0;

                if (focusedRounds == 0)
                    peer.grabFocus();

                juce::Thread::sleep (10);
            }

            // The loop also ends when its rounds run out, so the answer is read from the window
            // again. The tests assert it, since their focus checks mean nothing without it.
            return peer.isFocused();
        }

        bool focused (int index) const { return field (index).hasKeyboardFocus (false); }

        /** A key as the window system delivers it: through the peer to the focused component,
            its key listeners and parents, and JUCE's Tab navigation. */
        bool type (const juce::KeyPress& key) { return content->getPeer()->handleKeyPress (key); }

        // Sends one key press per character, with the character as its own key code. The results
        // are dropped: a refused character shows in the field's text instead.
        void typeCharacters (const juce::String& text)
        {
            for (const auto c : text)
                type (juce::KeyPress ((int) c, {}, c));
        }

        // With two digits in the field the selection has to be 0 to 2. An empty field passes as
        // well, with 0 to 0.
        bool selectsAll (int index) const
        {
            return field (index).getHighlightedRegion() == juce::Range<int> (0, field (index).getTotalNumChars());
        }
    };

    // Searches depth first, as the caret may sit several levels below the editor. The caret stays
    // owned by the editor, and the result is null if there is none.
    juce::CaretComponent* findCaret (juce::Component& component)
    {
        for (auto* child : component.getChildren())
        {
            if (auto* caret = dynamic_cast<juce::CaretComponent*> (child))
                return caret;

            if (auto* inner = findCaret (*child))
                return inner;
        }

        return nullptr;
    }

    /** The caret's blink timer, which CaretComponent keeps as a private base: stepped here
        instead of waiting 380 ms per blink. */
    juce::Timer& blinkTimerOf (juce::CaretComponent& caret) { return (juce::Timer&) caret; }

    // Steps the timer four times and expects a flip at each step, whichever state the caret starts
    // in: a visible one has to give hidden, visible, hidden, visible. The even number of steps
    // leaves it as it was found.
    bool blinks (juce::CaretComponent& caret)
    {
        const auto first = caret.isVisible();
        std::vector<bool> seen;

        for (int i = 0; i < 4; ++i)
        {
            blinkTimerOf (caret).timerCallback();
            seen.push_back (caret.isVisible());
        }

        return seen == std::vector<bool>{! first, first, ! first, first};
    }

    const juce::ModifierKeys shift{juce::ModifierKeys::shiftModifier};
    const juce::ModifierKeys ctrlShift{juce::ModifierKeys::shiftModifier | juce::ModifierKeys::ctrlModifier};
} // namespace

TEST_F (ContentKeyboardTest, SpaceStartsPausesAndResumesEscapeResets)
{
    EXPECT_TRUE (press (juce::KeyPress::spaceKey, {}, ' '));
    EXPECT_EQ (content->getTimerState(), TimerState::running);

    // Of 300 seconds 298.5 are left, reported as 299, so a begun second counts as a whole one. No
    // tick is delivered in between, which means that pausing has to read the clock itself.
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

    // Return has already started the countdown, so it is paused first to give the keypad key
    // something to resume.
    click ("pauseButton");
    EXPECT_TRUE (press (juce::KeyPress::numberPadEquals));
    EXPECT_EQ (content->getTimerState(), TimerState::running);

    EXPECT_FALSE (press ('x', {}, 'x'));
}

TEST_F (ContentKeyboardTest, CountdownKeysWorkOnlyInTheTimerFace)
{
    for (auto face : {ContentMode::settings, ContentMode::palette, ContentMode::transition, ContentMode::ghost})
    {
        // The same content goes through all four faces, so a key that wrongly started the
        // countdown in one of them would show in the state check.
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
    // On macOS this is Command+Shift. Elsewhere JUCE defines the command modifier as Ctrl, which
    // makes it the same as ctrlShift.
    const juce::ModifierKeys commandShift{juce::ModifierKeys::shiftModifier | juce::ModifierKeys::commandModifier};
    const juce::ModifierKeys ctrl{juce::ModifierKeys::ctrlModifier};
    const juce::juce_wchar controlG = 0x07; // the text X11 gives Ctrl+G; the letter is the key code

    for (auto face : {ContentMode::application, ContentMode::settings, ContentMode::palette, ContentMode::transition,
                      ContentMode::ghost})
    {
        SCOPED_TRACE ("face " + std::to_string ((int) face));
        content->setMode (face, Settings());
        // Reset for each face, so that the 3 below stands for this face's three accepted presses
        // and not for a running total.
        requests = 0;

        EXPECT_TRUE (press ('G', ctrlShift, 'G'));
        EXPECT_TRUE (press ('G', commandShift, 'g'));
        EXPECT_TRUE (press ('G', ctrlShift, controlG)) << "Ctrl+Shift+G as X11 delivers it";
        EXPECT_EQ (requests, 3);

        // Each of these lacks a modifier or has another letter. They must be left unconsumed and
        // must not raise the count.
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

    // Up and left step by -1, down and right by +1, and the index wraps within 0 to 2: 0 - 1
    // becomes 2, and 2 + 1 becomes 0.
    EXPECT_TRUE (field (0).keyPressed (juce::KeyPress (juce::KeyPress::upKey)));
    EXPECT_TRUE (focused (2)) << "up from hours reaches seconds";

    EXPECT_TRUE (field (2).keyPressed (juce::KeyPress (juce::KeyPress::downKey, shift, 0)));
    EXPECT_TRUE (focused (0)) << "down from seconds reaches hours";

    EXPECT_TRUE (field (0).keyPressed (juce::KeyPress (juce::KeyPress::rightKey)));
    EXPECT_TRUE (focused (1));
    // The default of 300 seconds puts two digits into the minutes field, so the whole text is the
    // range 0 to 2.
    EXPECT_EQ (field (1).getHighlightedRegion(), juce::Range<int> (0, 2)) << "the text is selected";

    EXPECT_TRUE (field (1).keyPressed (juce::KeyPress (juce::KeyPress::leftKey)));
    EXPECT_TRUE (focused (0));
}

TEST_F (ContentKeyboardTest, LeavingAFieldCommitsItAndStartTakesTheFocus)
{
    ASSERT_TRUE (showOnDesktop()) << "the test window did not get the keyboard focus";

    field (1).grabKeyboardFocus();
    // Passing false sends no change message, so the new value can reach the content only when the
    // field is left.
    field (1).setText ("7", false);
    field (1).keyPressed (juce::KeyPress (juce::KeyPress::rightKey));
    // Delivers what the focus change posted, so that the commit is finished before the configured
    // time is read.
    test::deliverPostedMessages();
    EXPECT_EQ (content->getConfiguredSeconds(), 7 * 60);
    EXPECT_EQ (field (1).getText(), "07");

    // The right key has moved the focus to the seconds. Return has to commit the 30 before it
    // starts, or the countdown would begin at 420 instead of 450 seconds.
    field (2).setText ("30", false);
    field (2).keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
    test::deliverPostedMessages();
    EXPECT_EQ (content->getTimerState(), TimerState::running);
    EXPECT_EQ (content->getRemainingSeconds(), 7 * 60 + 30);
    // Passing false asks about the content itself, so the focus must have left the fields
    // altogether.
    EXPECT_TRUE (content->hasKeyboardFocus (false));
}

TEST_F (ContentKeyboardTest, TimeFieldsTakeAtMostTwoDigitsTypedOverTheirSelectedText)
{
    ASSERT_TRUE (showOnDesktop()) << "the test window did not get the keyboard focus";

    struct Case
    {
        const char* typed;
        const char* text;
    };

    // The first character has to replace the selection, because a field with two digits takes no
    // more: after the case 42, typing 123 puts 1 in place of 42, adds 2 and refuses 3. Refused
    // characters are skipped without ending the input, so 4.5 becomes 45.
    for (const auto& c : {Case{"7", "7"}, Case{"42", "42"}, Case{"123", "12"}, Case{"1a2", "12"}, Case{"-5", "5"},
                          Case{"+5", "5"}, Case{" 9", "9"}, Case{"4.5", "45"}, Case{"9e9", "99"}})
    {
        content->grabKeyboardFocus(); // the field loses the focus and is written back as two digits
        field (1).grabKeyboardFocus();
        ASSERT_TRUE (focused (1));
        EXPECT_TRUE (selectsAll (1)) << "on focus, before typing " << c.typed;

        typeCharacters (c.typed);
        EXPECT_EQ (field (1).getText(), c.text) << "typed " << c.typed;
    }
}

TEST_F (ContentKeyboardTest, TabFollowsTheFieldsFromHoursToSecondsSelectingEach)
{
    ASSERT_TRUE (showOnDesktop()) << "the test window did not get the keyboard focus";

    field (0).grabKeyboardFocus();
    ASSERT_TRUE (focused (0));

    // Tab goes through the peer, because that is where JUCE moves the focus when no component has
    // consumed the key.
    EXPECT_TRUE (type (juce::KeyPress (juce::KeyPress::tabKey)));
    EXPECT_TRUE (focused (1));
    EXPECT_TRUE (selectsAll (1));

    EXPECT_TRUE (type (juce::KeyPress (juce::KeyPress::tabKey)));
    EXPECT_TRUE (focused (2));
    EXPECT_TRUE (selectsAll (2));

    EXPECT_TRUE (type (juce::KeyPress (juce::KeyPress::tabKey, shift, 0)));
    EXPECT_TRUE (focused (1)) << "Shift-Tab goes back";
}

TEST_F (ContentKeyboardTest, AFocusedFieldsCaretBlinksAlsoAfterTheWindowRegainedTheFocus)
{
    ASSERT_TRUE (showOnDesktop()) << "the test window did not get the keyboard focus";

    field (0).grabKeyboardFocus();
    test::deliverPostedMessages();
    auto* caret = findCaret (field (0));
    ASSERT_NE (caret, nullptr);
    EXPECT_TRUE (blinks (*caret));

    auto& peer = *content->getPeer();
    // Tells JUCE about the loss directly, so no second window is needed.
    peer.handleFocusLoss(); // another window took the keyboard
    ASSERT_FALSE (focused (0));
    // One more tick after the loss must leave the caret hidden instead of flipping it.
    blinkTimerOf (*caret).timerCallback();
    EXPECT_FALSE (caret->isVisible()) << "no caret without the focus";
    EXPECT_FALSE (blinkTimerOf (*caret).isTimerRunning()) << "and no blink timer waking the program";

    // The focus has to return to the same field, and the caret pointer found earlier is used
    // again, so the editor must keep its caret object throughout.
    peer.handleFocusGain();
    test::deliverPostedMessages();
    ASSERT_TRUE (focused (0));
    EXPECT_TRUE (blinkTimerOf (*caret).isTimerRunning());
    EXPECT_TRUE (blinks (*caret));
}

// Uses a field on its own, without content or window. Its first key arrives before onNavigate is
// set and must still be consumed.
TEST (TimeFieldEditor, ArrowKeysAreConsumedEvenWithoutNavigation)
{
    TimeFieldEditor field;
    EXPECT_TRUE (field.keyPressed (juce::KeyPress (juce::KeyPress::upKey)));

    std::vector<int> steps;
    field.onNavigate = [&steps] (int step) { steps.push_back (step); };
    const juce::ModifierKeys anyModifiers{juce::ModifierKeys::ctrlModifier | juce::ModifierKeys::altModifier};

    // Ctrl and Alt are held to show that modifiers change neither the direction nor the step.
    for (auto code :
         {juce::KeyPress::upKey, juce::KeyPress::leftKey, juce::KeyPress::downKey, juce::KeyPress::rightKey})
        field.keyPressed (juce::KeyPress (code, anyModifiers, 0));

    EXPECT_EQ (steps, (std::vector<int>{-1, -1, 1, 1}));
}

} // namespace ORVELA
