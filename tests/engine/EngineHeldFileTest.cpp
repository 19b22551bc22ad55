#include "EngineTestSupport.h"

#include "support/UnreadableFile.h"

#include <optional>

namespace ORVELA::test
{
namespace
{
    /** The settings file held by another program while the window starts (a virus scanner or a
        backup tool at sign-in): the window opens on the defaults and writes nothing over the
        file, and once the file is free it takes what the file holds, keeps what the user changed
        meanwhile, and saves both. */
    class EngineHeldFileTest : public EngineTest
    {
    protected:
        const juce::File settingsFile = StatePaths::forCurrentUser().settingsFile ("local.orvela.timer");
        const juce::Rectangle<int> lastPlace{700, 300, 500, 520};
        const juce::Colour usersNewColour{0xffff3b30};
        std::optional<UnreadableFile> held;

        /** The last session's look and place: light theme, a small ghost, its own colour. */
        PersistentState lastSession() const
        {
            PersistentState saved;
            saved.settings.darkTheme = false;
            saved.settings.ghostScale = 0.3;
            saved.settings.baseColour = juce::Colour (0xff2040c0);
            saved.visible = {lastPlace, {0, 0, 1920, 1080}, 1.0, true};
            return saved;
        }

        /** Saves the last session, holds its file and starts the window on it; false when this
            process can read the file all the same. */
        bool startWhileHeld()
        {
            SettingsStore (settingsFile).save (lastSession());
            held.emplace (settingsFile);

            if (! held->isUnreadable())
                return false;

            startOnStoredFiles();
            return true;
        }

        /** The user picks another colour for the border. */
        void userChangesColour()
        {
            auto changed = engine->getSettings();
            changed.baseColour = usersNewColour;
            engine->applySettings (changed);
        }
    };
} // namespace

TEST_F (EngineHeldFileTest, TheFileIsTakenOverOnceFreeWithWhatTheUserChangedMeanwhile)
{
    if (! startWhileHeld())
        GTEST_SKIP() << "this process reads files without read permission";

    EXPECT_EQ (engine->getSettings(), Settings{}) << "the defaults while the file is held";
    EXPECT_EQ (host.bounds, defaultBounds);

    userChangesColour();

    for (auto second = 0; second < 3; ++second)
        tickAfter (1000);

    held.reset();
    EXPECT_EQ (savedState(), lastSession()) << "nothing was written over the held file";

    tickAfter (1000);

    const auto& settings = engine->getSettings();
    EXPECT_FALSE (settings.darkTheme) << "the last session's look comes back";
    EXPECT_EQ (settings.ghostScale, 0.3);
    EXPECT_EQ (settings.baseColour, usersNewColour) << "the user's choice made meanwhile stays";
    EXPECT_EQ (host.bounds, lastPlace) << "the window goes where it stood last time";

    const auto saved = savedState();
    EXPECT_EQ (saved.settings, settings) << "both are saved";
    EXPECT_EQ (saved.visible.bounds, lastPlace);
    EXPECT_EQ (ownersIn (StatePaths::forCurrentUser().visibleOccupancyFile()).size(), 1);
}

TEST_F (EngineHeldFileTest, AWindowTheUserMovedMeanwhileKeepsItsNewPlace)
{
    if (! startWhileHeld())
        GTEST_SKIP() << "this process reads files without read permission";

    const juce::Rectangle<int> usersPlace{300, 200, 500, 520};
    host.userMovesWindowTo (usersPlace);
    tickAfter (250);

    held.reset();
    tickAfter (1000);

    EXPECT_EQ (host.bounds, usersPlace);
    EXPECT_FALSE (engine->getSettings().darkTheme);
    EXPECT_EQ (savedState().visible.bounds, usersPlace);
}

TEST_F (EngineHeldFileTest, AWindowUnderThePointerStaysWhereTheUserWorksWithIt)
{
    if (! startWhileHeld())
        GTEST_SKIP() << "this process reads files without read permission";

    host.inside = true;
    held.reset();
    tickAfter (1000);

    EXPECT_EQ (host.bounds, defaultBounds);
    EXPECT_FALSE (engine->getSettings().darkTheme) << "the look comes back all the same";
    EXPECT_EQ (savedState().visible.bounds, defaultBounds) << "its place is where the user has it";
}

TEST_F (EngineHeldFileTest, AFileFreedJustBeforeQuittingStillGetsBoth)
{
    if (! startWhileHeld())
        GTEST_SKIP() << "this process reads files without read permission";

    userChangesColour();
    held.reset();

    engine->shutdown(); // before the next try was due

    const auto saved = savedState();
    EXPECT_FALSE (saved.settings.darkTheme);
    EXPECT_EQ (saved.settings.baseColour, usersNewColour);
    EXPECT_EQ (saved.visible.bounds, lastPlace) << "the window went there on its way out";
}

TEST_F (EngineHeldFileTest, AFileHeldAllSessionIsNeverWrittenOver)
{
    if (! startWhileHeld())
        GTEST_SKIP() << "this process reads files without read permission";

    userChangesColour();
    tickAfter (1000);
    engine->shutdown();
    held.reset();

    EXPECT_EQ (savedState(), lastSession());
}

} // namespace ORVELA::test
