#include "app/MainWindow.h"
#include "app/StatePaths.h"
#include "content/ORVELAContent.h"
#include "persistence/JsonFile.h"
#include "support/TemporaryHome.h"

#include <gtest/gtest.h>

namespace ORVELA
{
namespace
{
    const DisplayArea screen{{0, 0, 1920, 1080}, {0, 25, 1920, 1055}, 1.0};

    /** A real main window on the test display, in a temporary home, on a known display layout. */
    class MainWindowTest : public ::testing::Test
    {
    protected:
        MainWindowTest()
        {
            setDisplayProvider ([] { return DisplayList{screen}; });
            window = std::make_unique<MainWindow>();
        }

        ~MainWindowTest() override
        {
            window = nullptr;
            setDisplayProvider ({});
        }

        Engine& engine() { return *window->getEngine(); }
        ORVELAContent& content() { return *window->getContent(); }

        /** Where the window goes for a request made with the settings face open. */
        juce::Rectangle<int> anchored (juce::Rectangle<int> start, juce::Rectangle<int> request)
        {
            if (! engine().isSettingsOpen())
                engine().openSettings();

            window->setBounds (start);
            window->setWindowBounds (request);
            return window->getBounds();
        }

        static bool isEmptyList (const juce::var& value) { return value.isArray() && value.size() == 0; }

        test::TemporaryHome home;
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
    EXPECT_EQ (engine().getTimerInterval(), 250);
    EXPECT_TRUE (StatePaths::forCurrentUser().settingsFile ("local.orvela.timer").existsAsFile());
}

TEST_F (MainWindowTest, SettingsFaceKeepsTheTopRightCornerWithinTheUserArea)
{
    struct Case
    {
        juce::Rectangle<int> start, request, expected;
    };

    const Case cases[] = {
        {{700, 100, 500, 520}, {0, 0, 640, 580}, {560, 100, 640, 580}},  // right edge stays
        {{100, 100, 500, 520}, {0, 0, 640, 580}, {0, 100, 640, 580}},    // stops at the left edge
        {{100, 600, 500, 520}, {0, 0, 640, 580}, {0, 500, 640, 580}},    // kept above the bottom
        {{100, 100, 500, 520}, {0, 0, 3000, 2000}, {0, 25, 1920, 1055}}, // cut to the user area
    };

    for (const auto& c : cases)
        EXPECT_EQ (anchored (c.start, c.request), c.expected) << c.start.toString() << " " << c.request.toString();
}

TEST_F (MainWindowTest, OpeningAndClosingSettingsResizesAroundTheTopRightCorner)
{
    engine().openSettings();
    EXPECT_EQ (content().getMode(), ContentMode::settings);
    EXPECT_EQ (window->getBounds(), juce::Rectangle<int> (0, 100, 640, 580));

    engine().closeSettings();
    EXPECT_EQ (content().getMode(), ContentMode::application);
    EXPECT_EQ (window->getBounds(), juce::Rectangle<int> (100, 100, 500, 520));
}

TEST_F (MainWindowTest, ResizableRequestsNeverLetTheUserResize)
{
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
    window->setBounds (225, 230, 250, 260);
    Settings settings;
    settings.borderEnabled = false;
    window->presentGhost (settings, "Timer");

    const auto label = content().ghostLabelHitBounds();
    EXPECT_TRUE (window->hitTest (label.getCentreX(), label.getCentreY()));
    EXPECT_FALSE (window->hitTest (3, 3));
    EXPECT_FALSE (window->hitTest (-1, 10));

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

    EXPECT_FALSE (window->perform (juce::ApplicationCommandTarget::InvocationInfo (0x2001)));
    EXPECT_EQ (engine().getState(), EngineState::Visible);
}

TEST_F (MainWindowTest, ClosingReleasesBothOccupancyFilesAndSavesThePlacement)
{
    const auto paths = StatePaths::forCurrentUser();
    window->setBounds (300, 200, 500, 520);
    window = nullptr;

    EXPECT_TRUE (isEmptyList (readJsonFile (paths.ghostOccupancyFile())));
    EXPECT_TRUE (isEmptyList (readJsonFile (paths.visibleOccupancyFile())));
    const auto saved = SettingsStore (paths.settingsFile ("local.orvela.timer")).load();
    EXPECT_EQ (saved.visible.bounds, juce::Rectangle<int> (300, 200, 500, 520));
}

} // namespace ORVELA
