// Faces, pinning, settings and quitting.

#include "EngineTestSupport.h"

namespace ORVELA::test
{
namespace
{
    using Rect = juce::Rectangle<int>;
    using Calls = std::vector<juce::String>;

    //==============================================================================
    TEST_F (EngineTest, SettingsFaceGrowsTheWindowButKeepsTheTimerFaceRectangle)
    {
        start();

        engine->openSettings();
        EXPECT_TRUE (engine->isSettingsOpen());
        EXPECT_EQ (host.actions(), (Calls{"setWindowBounds 100 100 640 580", "presentSettings"}));
        // The right edge stays at 100 + 500 = 600, so a width of 640 puts the left edge at 600 -
        // 640 = -40. The logged request still names the left edge 100.
        EXPECT_EQ (host.bounds, Rect (-40, 100, 640, 580)) << "the window keeps its top-right corner";

        // Moving the larger settings window must neither change the remembered timer face
        // rectangle nor mark the placement as needing a save.
        host.userMovesWindowTo ({700, 300, 640, 580});
        EXPECT_EQ (engine->getVisibleBounds(), defaultBounds);
        EXPECT_FALSE (engine->isPlacementDirty());

        host.clear();
        engine->openPalette();
        engine->closePalette();
        // The palette returns to the face it was opened from, here the settings and not the timer.
        EXPECT_EQ (host.actions(), (Calls{"presentPalette", "presentSettings"}));

        host.clear();
        engine->closeSettings();
        EXPECT_FALSE (engine->isSettingsOpen());
        // Closing goes back to the remembered rectangle, not to where the settings window was
        // moved.
        EXPECT_EQ (host.actions(), (Calls{"setWindowBounds 100 100 500 520", "presentApplication"}));
    }

    TEST_F (EngineTest, SettingsWindowIsFittedIntoTheWorkArea)
    {
        displays = {{{0, 0, 800, 600}, {0, 30, 800, 540}, 1.0}};
        start();

        engine->openSettings();

        // The work area is 540 high, which cuts the height from 580 to 540; the width of 640 fits
        // into 800 and stays.
        EXPECT_EQ (host.actions().at (0), "setWindowBounds 100 100 640 540");
    }

    TEST_F (EngineTest, GhostingFromTheSettingsFaceUsesTheTimerFaceRectangle)
    {
        start();
        engine->openSettings();
        engine->openPalette();
        host.clear();

        engine->requestGhost();

        EXPECT_FALSE (engine->isSettingsOpen());
        EXPECT_FALSE (engine->isPaletteOpen());
        EXPECT_EQ (engine->getVisibleBounds(), defaultBounds);
        EXPECT_EQ (engine->getNaturalGhostBounds(), naturalGhost);
        // The first step starts from the window as it stands, -40 100 640 580, and scales it by
        // about 0.96 around its centre: 640 becomes 614, 580 becomes 557, and -27 + 307 equals -40
        // + 320. Only the target comes from the timer face rectangle.
        EXPECT_EQ (host.actions().back(), "setWindowBounds -27 112 614 557") << "shrinks from the settings window";
    }

    TEST_F (EngineTest, FacesChangeOnlyAtFullSize)
    {
        start();
        driveToGhost();
        host.clear();

        // As a ghost, each of these requests is dropped, not put off: the host hears nothing and
        // the pin is not stored either.
        engine->openSettings();
        engine->openPalette();
        engine->setPinned (true);
        EXPECT_TRUE (host.actions().empty());
        EXPECT_FALSE (engine->isSettingsOpen());
        EXPECT_FALSE (engine->getSettings().pinned);
    }

    //==============================================================================
    TEST_F (EngineTest, PinnedWindowIsUnpinnedByAGhostRequest)
    {
        start();
        engine->setPinned (true);
        EXPECT_TRUE (savedState().settings.pinned);
        const auto& registry = engine->getRegistry();
        // The kind in the shared file lets other windows tell a pinned window from an ordinary
        // one.
        EXPECT_EQ (registry.readEntries (registry.getVisibleFile()).at (0).kind, OccupancyKind::pinned);

        // A pin does not block the request but is cleared by it. The cleared pin is saved and the
        // visible entry removed as the transition begins, not when it ends.
        engine->requestGhost();

        EXPECT_EQ (engine->getState(), EngineState::GhostTransition);
        EXPECT_FALSE (engine->getSettings().pinned);
        EXPECT_FALSE (savedState().settings.pinned);
        EXPECT_TRUE (registry.readEntries (registry.getVisibleFile()).empty());
    }

    TEST_F (EngineTest, AppliedSettingsAreNormalisedSavedAndShown)
    {
        start();
        Settings wanted;
        // Above the upper limit, so it comes back as 0.8. Border and label are both switched off
        // below, and normalising then turns the border on again.
        wanted.ghostScale = 3.0;
        wanted.borderEnabled = false;
        wanted.labelEnabled = false;

        engine->applySettings (wanted);

        EXPECT_EQ (engine->getSettings().ghostScale, 0.8);
        EXPECT_TRUE (engine->getSettings().borderEnabled);
        // The file holds the normalised values, not the ones passed in.
        EXPECT_EQ (savedState().settings, engine->getSettings());
        EXPECT_EQ (host.actions(), (Calls{"presentApplication"}));

        driveToGhost();
        host.clear();
        engine->applySettings (wanted);
        // The same call shows the face that fits the state, here the ghost, and does not move the
        // window.
        EXPECT_EQ (host.actions(), (Calls{"presentGhost Timer"}));

        engine->requestGhost(); // no change: a ghost stays where it is
        EXPECT_EQ (engine->getState(), EngineState::Ghost);
    }

    //==============================================================================
    TEST_F (EngineTest, QuittingLeavesNoOccupancyAndTheLastPlacement)
    {
        start();
        // No tick follows, so the shutdown itself has to pick up and save this last move.
        host.userMovesWindowTo ({640, 320, 500, 520});

        engine->shutdown();

        EXPECT_EQ (engine->getState(), EngineState::ShutDown);
        EXPECT_EQ (period(), 0);
        EXPECT_EQ (savedState().visible.bounds, Rect (640, 320, 500, 520));
        const auto& registry = engine->getRegistry();
        EXPECT_TRUE (ownersIn (registry.getVisibleFile()).isEmpty());
        EXPECT_TRUE (ownersIn (registry.getGhostFile()).isEmpty());

        host.clear();
        // Late timer, pointer and command calls must have no effect once the engine is shut down.
        engine->timerCallback();
        engine->pointerEntered ({1, 1});
        engine->requestGhost();
        EXPECT_TRUE (host.calls.empty());
        EXPECT_EQ (engine->getState(), EngineState::ShutDown);
    }

    TEST_F (EngineTest, QuittingAsAGhostKeepsOtherWindowsEntries)
    {
        start();
        occupyWithOtherWindow ({1400, 500, 300, 300});
        driveToGhost();
        host.userMovesWindowTo ({900, 40, 250, 260});

        engine.reset(); // the destructor shuts down

        const auto saved = savedState();
        EXPECT_EQ (saved.ghost.bounds, Rect (900, 40, 250, 260));
        // The full-size rectangle follows the moved ghost by its centre: 900 + 125 = 1025 and 40 +
        // 130 = 170, less half of 500 by 520, gives 775 and -90. It is saved unfitted, even with
        // its top above the screen.
        EXPECT_EQ (saved.visible.bounds, Rect (775, -90, 500, 520));

        const auto paths = StatePaths::forCurrentUser();
        // Read through the other window's registry because the engine is gone. The one entry left
        // in each file is that window's own.
        EXPECT_EQ (otherWindow->readEntries (paths.ghostOccupancyFile()).size(), 1u);
        EXPECT_EQ (otherWindow->readEntries (paths.visibleOccupancyFile()).size(), 1u);
    }

    //==============================================================================
    TEST_F (EngineTest, StartsFromAnUnusableSavedPlaceAndAGarbledOccupancyFile)
    {
        const auto ghostFile = StatePaths::forCurrentUser().ghostOccupancyFile();
        ghostFile.getParentDirectory().createDirectory();
        // Cut off in the middle and not a list, so no entries can be read from it.
        ghostFile.replaceWithText ("{\"not\": \"a list\"");

        PersistentState saved;
        saved.visible = placementFor ({50000, 50000, 500, 520}, displays);
        startWith (saved);

        // 1920 - 32 = 1888 and 1080 - 32 = 1048, with the saved size kept.
        EXPECT_EQ (host.bounds, Rect (1888, 1048, 500, 520)) << "brought back so that 32 pixels show";
        EXPECT_EQ (savedState().visible.bounds, host.bounds);
        // The garbled text is replaced by a list that holds just this window.
        EXPECT_EQ (ownersIn (ghostFile), juce::StringArray (engine->getRegistry().getOwnerId()));
    }

    TEST_F (EngineTest, WithoutUsableLocksTheWindowStillGhostsToItsNaturalPlace)
    {
        // Has to be in place before the start, so that the engine works with the unusable folder
        // from the beginning.
        lockFolder = home.folder().getChildFile ("not-a-folder");
        lockFolder.create(); // a file where the lock files should go: no lock can be entered
        start();

        engine->globalGhostCommand();
        tickThrough (1000);

        EXPECT_EQ (engine->getState(), EngineState::Ghost);
        // With no lock to be had, the window does not wait for one and goes to its natural place.
        EXPECT_EQ (host.bounds, naturalGhost);
        EXPECT_FALSE (StatePaths::forCurrentUser().globalGhostCommandFile().exists()) << "the others are not told";
        EXPECT_EQ (savedState().ghost.bounds, naturalGhost);
    }
} // namespace
} // namespace ORVELA::test
