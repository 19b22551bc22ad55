/*
 * Runs a real main window, with its content and engine, and checks the bounds, states, hit areas
 * and files that result. Requests enter through the engine, through the window's own methods or as
 * made-up mouse events, and the effects are read back from all three objects. Time stands still
 * unless a test advances the manual clock, sounds are only recorded, and state files go to a
 * temporary home. Tests that depend on asynchronous work, such as a ghost falling asleep, have to
 * deliver messages themselves.
 */
#include "app/MainWindow.h"
#include "content/ORVELAContent.h"
#include "foundation/StatePaths.h"
#include "persistence/JsonFile.h"
#include "support/ManualClock.h"
#include "support/MessageLoop.h"
#include "support/MouseEvents.h"
#include "support/RecordingSoundPlayer.h"
#include "support/TemporaryHome.h"

#include <gtest/gtest.h>

#include <regex>

namespace ORVELA
{
namespace
{
    // The second rectangle is the user area: it starts 25 below the top of the screen and ends at
    // 25 + 1055 = 1080, the screen's bottom. The expected bounds of the settings tests follow from
    // these numbers.
    const DisplayArea screen{{0, 0, 1920, 1080}, {0, 25, 1920, 1055}, 1.0};

    /** A real main window on the test display, in a temporary home, on a known display layout. */
    class MainWindowTest : public ::testing::Test
    {
    protected:
        MainWindowTest()
        {
            // Away from the window, wherever an earlier test left it: a ghost takes the pointer's
            // place at its birth as one it has not moved from.
            juce::Desktop::getInstance().setMousePosition ({1800, 1000});
            // Installed before the window is built, so that its first placement already uses this
            // layout and not the machine's real screens.
            setDisplayProvider ([] { return DisplayList{screen}; });
            window = std::make_unique<MainWindow> (
                std::make_unique<ORVELAContent> (clock, std::make_unique<test::RecordingSoundPlayer> (sounds)));
        }

        ~MainWindowTest() override
        {
            // Closing the window writes its placement and occupancy files, so it goes while the
            // test layout and the members it refers to still exist.
            window = nullptr;
            // The provider is set through a free function and would outlast this fixture, so it is
            // replaced once no window is left to use it.
            setDisplayProvider ({});
        }

        Engine& engine() { return *window->getEngine(); }
        ORVELAContent& content() { return *window->getContent(); }

        /** Where the window goes for a request made with the settings face open. */
        juce::Rectangle<int> anchored (juce::Rectangle<int> start, juce::Rectangle<int> request)
        {
            // Opening settings resizes the window, so it must come before the start bounds are
            // set, or it would shift them. From the second case on the face is already open and
            // this is skipped.
            if (! engine().isSettingsOpen())
                engine().openSettings();

            window->setBounds (start);
            window->setWindowBounds (request);
            return window->getBounds();
        }

        // The array check matters: a juce::var that holds no array also has size 0, so the size
        // alone would take a void value for an empty list.
        static bool isEmptyList (const juce::var& value) { return value.isArray() && value.size() == 0; }

        /** Starts a countdown of the given number of seconds (below a minute). */
        void startCountdown (int seconds)
        {
            // All the seconds go into the last field, which is why the number has to stay below
            // 60.
            const juce::StringArray texts{"00", "00", juce::String (seconds)};

            // The text is set without a change notification; the fields are read when the
            // countdown is started below.
            for (int i = 0; i < 3; ++i)
                dynamic_cast<juce::TextEditor&> (*content().findChildWithID ("timeFields" + juce::String (i)))
                    .setText (texts[i], false);

            content().startTimerFromControls();
            // A fatal assertion leaves only this helper, not the test that called it, so the test
            // goes on after a failure here.
            ASSERT_EQ (content().getTimerState(), TimerState::running);
        }

        // The order matters: the window is declared last because its content holds references to
        // the clock and the sound list, which must outlive it. The home comes first so that it is
        // in place before the window exists.
        test::TemporaryHome home;
        test::ManualClock clock;
        std::vector<test::RecordingSoundPlayer::Request> sounds;
        std::unique_ptr<MainWindow> window;
    };
} // namespace

TEST_F (MainWindowTest, StartsAtTheDefaultPlaceShowingTheTimerFace)
{
    EXPECT_EQ (window->getBounds(), juce::Rectangle<int> (100, 100, 500, 520));
    EXPECT_TRUE (window->isVisible());
    EXPECT_FALSE (window->isResizable());
    EXPECT_EQ (content().getMode(), ContentMode::application);
    EXPECT_EQ (engine().getState(), EngineState::Visible);
    // The period is a state of the engine after start, not a measured time, so the check does not
    // depend on how fast the machine is.
    EXPECT_EQ (engine().getTickPeriod(), 250) << "once the first tick has polled, if the start took long";
    EXPECT_TRUE (StatePaths::forCurrentUser().settingsFile ("local.orvela.timer").existsAsFile());
}

TEST_F (MainWindowTest, WhereNoCompositorCanShowItTransparentTheWindowTakesTheThemesFaceColour)
{
    // The test display has no compositor; on a desktop with one the background stays transparent.
    const auto transparent = juce::Desktop::canUseSemiTransparentWindows();
    EXPECT_FALSE (window->isOpaque());
    EXPECT_EQ (window->getBackgroundColour(),
               transparent ? juce::Colours::transparentBlack : juce::Colour (0xff292929u));

    // Starting from the content's current settings leaves the theme as the only difference. The
    // new colour has to travel from the engine to the window without a new window being made.
    auto light = content().getSettings();
    light.darkTheme = false;
    engine().applySettings (light);
    EXPECT_EQ (window->getBackgroundColour(),
               transparent ? juce::Colours::transparentBlack : juce::Colour (0xffe7e8eau));
    EXPECT_FALSE (window->isOpaque());
}

TEST_F (MainWindowTest, SettingsFaceKeepsTheTopRightCornerWithinTheUserArea)
{
    struct Case
    {
        juce::Rectangle<int> start, request, expected;
    };

    // Worked through: 700 + 500 puts the right edge at 1200, and 1200 - 640 gives x = 560. In the
    // second case 600 - 640 = -40 is raised to 0. In the third 600 + 580 = 1180 would pass the
    // bottom at 1080, so y becomes 1080 - 580 = 500.
    const Case cases[] = {
        {{700, 100, 500, 520}, {0, 0, 640, 580}, {560, 100, 640, 580}}, // right edge stays
        {{100, 100, 500, 520}, {0, 0, 640, 580}, {0, 100, 640, 580}},   // stops at the left edge
        {{100, 600, 500, 520}, {0, 0, 640, 580}, {0, 500, 640, 580}},   // kept above the bottom
#if JUCE_WINDOWS
        // Windows also holds the window to its size limits (1600 x 1200), as Linux does not.
        {{100, 100, 500, 520}, {0, 0, 3000, 2000}, {0, 25, 1600, 1055}},
#else
        {{100, 100, 500, 520}, {0, 0, 3000, 2000}, {0, 25, 1920, 1055}}, // cut to the user area
#endif
    };

    for (const auto& c : cases)
        EXPECT_EQ (anchored (c.start, c.request), c.expected) << c.start.toString() << " " << c.request.toString();
}

TEST_F (MainWindowTest, OpeningAndClosingSettingsResizesAroundTheTopRightCorner)
{
    // The right edge is at 600, so a width of 640 would give x = -40, which is held at 0. The
    // right edge therefore ends at 640.
    engine().openSettings();
    EXPECT_EQ (content().getMode(), ContentMode::settings);
    EXPECT_EQ (window->getBounds(), juce::Rectangle<int> (0, 100, 640, 580));

    // Keeping the right edge at 640 would give x = 640 - 500 = 140. The expected 100 means that
    // the place from before opening comes back, not one worked out again from the shifted window.
    engine().closeSettings();
    EXPECT_EQ (content().getMode(), ContentMode::application);
    EXPECT_EQ (window->getBounds(), juce::Rectangle<int> (100, 100, 500, 520));
}

TEST_F (MainWindowTest, ResizableRequestsNeverLetTheUserResize)
{
    // Both values are tried because a request for a resizable window must not reach JUCE's own
    // flag either. The size limits must not change with the request, or they could hold back the
    // window's own resizes.
    for (const bool resizable : {true, false})
    {
        window->setWindowResizable (resizable);
        EXPECT_FALSE (window->isResizable());
        EXPECT_EQ (window->getConstrainer()->getMinimumWidth(), 1);
        EXPECT_EQ (window->getConstrainer()->getMaximumHeight(), 1200);
    }
}

TEST_F (MainWindowTest, AGhostWithoutBorderIsHitOnlyOnItsLabel)
{
    // Half of 500 x 520 about the same centre: 100 + 125 = 225 and 100 + 130 = 230. The hit tests
    // below use coordinates within this 250 x 260 area.
    window->setBounds (225, 230, 250, 260);
    Settings settings;
    settings.borderEnabled = false;
    window->presentGhost (settings, "Timer");

    const auto label = content().ghostLabelHitBounds();
    EXPECT_TRUE (window->hitTest (label.getCentreX(), label.getCentreY()));
    EXPECT_FALSE (window->hitTest (3, 3));
    EXPECT_FALSE (window->hitTest (-1, 10));

    // With a border the same inner point counts as a hit, so the whole rectangle takes the pointer
    // and not just the label. Columns run from 0 to 249, which makes x = 250 the first one
    // outside.
    settings.borderEnabled = true;
    window->presentGhost (settings, "Timer");
    EXPECT_TRUE (window->hitTest (3, 3));
    EXPECT_FALSE (window->hitTest (250, 10));
}

TEST_F (MainWindowTest, OffersOnlyTheGlobalGhostCommand)
{
    juce::ApplicationCommandInfo info (MainWindow::globalGhostCommandId);
    window->getCommandInfo (MainWindow::globalGhostCommandId, info);
    EXPECT_EQ (info.shortName, "Global Ghost");
    EXPECT_EQ (info.description, "Ghost every local ORVELA window");
    EXPECT_EQ (info.categoryName, "ORVELA");
    ASSERT_EQ (info.defaultKeypresses.size(), 1);
    EXPECT_EQ (info.defaultKeypresses[0],
               juce::KeyPress ('g', juce::ModifierKeys::shiftModifier | juce::ModifierKeys::commandModifier, 0));

    // A command the window does not handle has to return false, and the engine staying Visible
    // shows that no ghost was started on the way.
    EXPECT_FALSE (window->perform (juce::ApplicationCommandTarget::InvocationInfo (0x2001)));
    EXPECT_EQ (engine().getState(), EngineState::Visible);
}

TEST_F (MainWindowTest, ClosingReleasesBothOccupancyFilesAndSavesThePlacement)
{
    const auto paths = StatePaths::forCurrentUser();
    window->setBounds (300, 200, 500, 520);
    // Destroying the window is the close being tested. From here on engine() and content() must
    // not be called, as both go through this pointer.
    window = nullptr;

    EXPECT_TRUE (isEmptyList (readJsonFile (paths.ghostOccupancyFile())));
    EXPECT_TRUE (isEmptyList (readJsonFile (paths.visibleOccupancyFile())));
    const auto saved = SettingsStore (paths.settingsFile ("local.orvela.timer")).load();
    EXPECT_EQ (saved.visible.bounds, juce::Rectangle<int> (300, 200, 500, 520));
}

TEST_F (MainWindowTest, OwnerIdIsTheApplicationIdAndThirtyTwoLowercaseHexDigits)
{
    const auto owner = engine().getRegistry().getOwnerId().toStdString();
    EXPECT_TRUE (std::regex_match (owner, std::regex ("local\\.orvela\\.timer-[0-9a-f]{32}"))) << owner;

    // Read before the second window below exists, so exactly one entry is expected, and it has to
    // carry this window's owner id.
    const auto entries = engine().getRegistry().readEntries (StatePaths::forCurrentUser().visibleOccupancyFile());
    ASSERT_EQ (entries.size(), 1u);
    EXPECT_EQ (entries[0].owner.toStdString(), owner);

    MainWindow second (std::make_unique<ORVELAContent> (clock, std::make_unique<test::RecordingSoundPlayer> (sounds)));
    EXPECT_NE (second.getEngine()->getRegistry().getOwnerId().toStdString(), owner) << "every window has its own";
}

TEST_F (MainWindowTest, OverAGhostWithoutBorderOnlyTheLabelReportsAnEntry)
{
    // Without the animation the request reaches the Ghost state at once, so the assertions below
    // need no waiting.
    auto settings = engine().getSettings();
    settings.borderEnabled = false;
    settings.animationEnabled = false;
    engine().applySettings (settings);
    engine().requestGhost();
    ASSERT_EQ (engine().getState(), EngineState::Ghost);
    ASSERT_EQ (content().getMode(), ContentMode::ghost);

    using Handler = void (MainWindow::*) (const juce::MouseEvent&);
    // Each of the three handlers has to apply the same rule, so pointers to them let one table of
    // points run through all of them.
    const std::pair<const char*, Handler> handlers[] = {{"mouseMove", &MainWindow::mouseMove},
                                                        {"mouseEnter", &MainWindow::mouseEnter},
                                                        {"mouseDown", &MainWindow::mouseDown}};
    const auto label = content().ghostLabelHitBounds();
    // Rectangles are half open: the top left corner belongs to the label, but its bottom right
    // lies one pixel outside, hence the step back by (1, 1).
    const std::pair<juce::Point<int>, bool> points[] = {
        {{3, 3}, false},                                 // the transparent inside, by the corner
        {{label.getX() - 2, label.getCentreY()}, false}, // just left of the label
        {label.getCentre(), true},                       // the label
        {label.getTopLeft(), true},                      // its top-left corner belongs to it
        {label.getBottomRight() - juce::Point<int> (1, 1), true},
    };

    for (const auto& [name, handler] : handlers)
    {
        for (const auto& [point, reported] : points)
        {
            // The point is local to the content while the event is made from a screen position.
            // Calling the handler directly keeps the real pointer out of the result.
            const auto screen = content().localPointToGlobal (point);
            (window.get()->*handler) (test::mouseEventAt (content(), screen));
            EXPECT_EQ (engine().getState() == EngineState::HoverPending, reported)
                << name << " at " << point.toString();

            // Without this the state left by one reported point would make the next one look
            // reported too.
            if (engine().getState() == EngineState::HoverPending)
                engine().pointerLeft(); // back to the ghost for the next point
        }
    }
}

TEST_F (MainWindowTest, APointerWarpedOntoASleepingGhostWakesItWhateverJuceMakesOfTheCrossing)
{
    auto& desktop = juce::Desktop::getInstance();
    auto settings = engine().getSettings();
    settings.animationEnabled = false;
    engine().applySettings (settings);
    engine().requestGhost();
    ASSERT_EQ (engine().getState(), EngineState::Ghost);
    // The ghost must be asleep before the pointer moves, or the final check would hold without any
    // wake having happened.
    ASSERT_TRUE (test::deliverMessagesUntil ([this] { return engine().isSleeping(); }))
        << "the pointer rests away from the ghost";

    // JUCE drops the crossing while it believes a button is held (after a release it missed), or
    // while a modal component is open. A warp makes no raw motion to wake the ghost either: the
    // X server reports the crossing, and on Windows the next sleeping tick finds the pointer moved.
    const juce::ScopedValueSetter<juce::ModifierKeys> buttonHeld (juce::ModifierKeys::currentModifiers,
                                                                  juce::ModifierKeys::leftButtonModifier);
    // The button state set above is still in force during the warp and is put back at the end of
    // the test, so later tests do not inherit it.
    desktop.setMousePosition (window->getBounds().getCentre());

    EXPECT_TRUE (test::deliverMessagesUntil ([this] { return ! engine().isSleeping(); }, 2000));
}

TEST_F (MainWindowTest, ACountdownThatEndedWhileGhostedIsCaughtUpSilentlyWhenTheTimerFaceReturns)
{
    startCountdown (3);
    window->presentGhost (engine().getSettings(), "Timer");

    // 3500 ms is past the 3 second end, so presenting the timer face has to notice the end by
    // itself.
    clock.advance (3500); // ended, and the content's own tick has not run since
    window->presentApplication (engine().getSettings());

    EXPECT_EQ (content().getMode(), ContentMode::application);
    EXPECT_EQ (content().getTimerState(), TimerState::completed);
    EXPECT_EQ (content().getRemainingSeconds(), 0);
    EXPECT_EQ (content().getEndTimeMs(), 0);
    EXPECT_EQ (dynamic_cast<juce::Label&> (*content().findChildWithID ("countdownLabel")).getText(), "00:00:00");

    // The tick comes after the countdown was already marked completed, so it must not treat the
    // end as a new one and play the sound late.
    content().timerCallback();
    EXPECT_TRUE (sounds.empty()) << "only the content's own tick plays the end sound";
}

TEST_F (MainWindowTest, ARunningCountdownIsUpToDateWhenTheTimerFaceReturns)
{
    startCountdown (30);
    window->presentGhost (engine().getSettings(), "Timer");

    // 30 s less 10.2 s leaves 19.8 s, which is shown as 20 and not cut down to 19.
    clock.advance (10200);
    window->presentApplication (engine().getSettings());

    EXPECT_EQ (content().getTimerState(), TimerState::running);
    EXPECT_EQ (content().getRemainingSeconds(), 20);
    EXPECT_EQ (dynamic_cast<juce::Label&> (*content().findChildWithID ("countdownLabel")).getText(), "00:00:20");
}

} // namespace ORVELA
