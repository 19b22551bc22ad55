// Runs one role of a cross-process occupancy test in its own process. Every role that waits
// for the test polls for files the test creates; results go into files the test reads.
//
//   count  <lockFolder> <lockName> <counterFile> <iterations>
//   hold   <lockFolder> <lockName> <readyFile>
//   hold-juce <lockName> <readyFile>
//   hammer <stateFolder> <ownerId> <seconds> <resultFile> <quitFile>
//   hover  <stateFolder> <ownerId> <readyFile> <goFile> <resultFile> <quitFile>

#include "app/StatePaths.h"
#include "occupancy/GhostRegistry.h"

#include <juce_core/juce_core.h>

#include <algorithm>
#include <iostream>

namespace ORVELA
{
namespace
{
    void waitForFile (const juce::File& file)
    {
        while (! file.exists())
            juce::Thread::sleep (2);
    }

    [[noreturn]] void sleepForever()
    {
        for (;;)
            juce::Thread::sleep (1000);
    }

    int count (const juce::StringArray& args)
    {
        NamedLock lock (args[1], juce::File (args[0]));
        const juce::File counter (args[2]);

        for (int i = 0; i < args[3].getIntValue(); ++i)
        {
            const NamedLock::ScopedHold hold (lock);

            if (! hold.isLocked())
                return 1;

            // A plain read and rewrite in place: without exclusion, increments get lost.
            const auto value = counter.loadFileAsString().getIntValue();
            juce::FileOutputStream out (counter);
            out.setPosition (0);
            out.truncate();
            out << juce::String (value + 1);
        }

        return 0;
    }

    int hold (const juce::StringArray& args)
    {
        NamedLock lock (args[1], juce::File (args[0]));

        if (! lock.enter())
            return 1;

        juce::File (args[2]).create();
        sleepForever();
    }

    int holdJuce (const juce::StringArray& args)
    {
        juce::InterProcessLock lock (args[0]);

        if (! lock.enter())
            return 1;

        juce::File (args[1]).create();
        sleepForever();
    }

    GhostRegistry makeRegistry (const juce::File& stateFolder, const juce::String& ownerId)
    {
        const StatePaths paths{stateFolder};
        RegistryEnvironment environment;
        environment.lockFolder = stateFolder.getChildFile ("Locks");
        return GhostRegistry (ownerId, paths.ghostOccupancyFile(), paths.visibleOccupancyFile(), environment);
    }

    /** Drives one registry through random claims, heartbeats, placements, reflows, hover checks
        and releases, and after each one checks, under the file's lock, that this window's entries
        are where they must be: nobody else's write may have lost them. */
    class Hammer
    {
    public:
        Hammer (const juce::File& stateFolder, const juce::String& ownerId)
            : registry (makeRegistry (stateFolder, ownerId))
            , random (juce::Random::getSystemRandom().nextInt64())
        {
        }

        void step()
        {
            switch (random.nextInt (7))
            {
                case 0:
                    claimVisible();
                    break;
                case 1:
                    heartbeat();
                    break;
                case 2:
                    placeGhost();
                    break;
                case 3:
                    reflow();
                    break;
                case 4:
                    hoverCheck();
                    break;
                case 5:
                    hoverClaim();
                    break;
                default:
                    release();
                    break;
            }

            ++operations;
        }

        /** Ends as a full-size window, so the test finds one entry of ours in each file. */
        void finish() { claimVisible(); }

        int operations = 0;
        int violations = 0;

    private:
        enum class Form
        {
            released,
            visible,
            ghost
        };

        void claimVisible()
        {
            registry.claimVisible (randomBounds(), random.nextBool());
            form = Form::visible;
            expect (1, 1);
        }

        void heartbeat()
        {
            if (form == Form::released)
                return;

            registry.heartbeat (randomBounds(), form == Form::ghost ? OccupancyKind::ghost : OccupancyKind::visible);
            expect (form == Form::visible ? 1 : 0, 1);
        }

        void placeGhost()
        {
            registry.releaseAll();
            expect (0, 0);

            if (! registry.placeGhost (randomBounds(), screen).lockEntered)
                ++violations;

            form = Form::ghost;
            expect (0, 1);
        }

        void reflow()
        {
            if (form != Form::ghost)
                return;

            registry.reflowGhost (randomBounds(), screen);
            expect (0, 1);
        }

        void hoverCheck()
        {
            if (form != Form::ghost)
                return;

            registry.mayBeginHoverAt ({random.nextInt (1920), random.nextInt (1080)});
            expect (0, 1);
        }

        void hoverClaim()
        {
            if (form != Form::ghost)
                return;

            if (registry.claimVisibleFromHover (randomBounds()))
            {
                form = Form::visible;
                expect (1, 1);
            }
            else
            {
                expect (0, 1);
            }
        }

        void release()
        {
            registry.releaseAll();
            form = Form::released;
            expect (0, 0);
        }

        void expect (int inVisibleFile, int inGhostFile)
        {
            if (countMine (registry.getVisibleFile(), registry.getVisibleLock()) != inVisibleFile)
                ++violations;

            if (countMine (registry.getGhostFile(), registry.getGhostLock()) != inGhostFile)
                ++violations;
        }

        int countMine (const juce::File& file, NamedLock& lock)
        {
            const NamedLock::ScopedHold hold (lock);
            const auto entries = registry.readEntries (file);
            return (int) std::count_if (entries.begin(), entries.end(),
                                        [this] (const OccupancyEntry& e) { return e.owner == registry.getOwnerId(); });
        }

        juce::Rectangle<int> randomBounds()
        {
            return {random.nextInt (1700), random.nextInt (900), 100 + random.nextInt (150), 80 + random.nextInt (120)};
        }

        GhostRegistry registry;
        juce::Random random;
        Form form = Form::released;
        const juce::Rectangle<int> screen{0, 0, 1920, 1080};
    };

    int hammer (const juce::StringArray& args)
    {
        Hammer hammer{juce::File (args[0]), args[1]};
        const auto end = juce::Time::getMillisecondCounterHiRes() + args[2].getDoubleValue() * 1000.0;

        while (juce::Time::getMillisecondCounterHiRes() < end)
            hammer.step();

        hammer.finish();
        juce::File (args[3]).replaceWithText (juce::String (hammer.operations) + " " +
                                              juce::String (hammer.violations));
        waitForFile (juce::File (args[4]));
        return 0; // the registry's destructor releases both files
    }

    int hover (const juce::StringArray& args)
    {
        auto registry = makeRegistry (juce::File (args[0]), args[1]);
        juce::File (args[2]).create();
        waitForFile (juce::File (args[3]));

        const auto claimed = registry.claimVisibleFromHover ({100, 100, 500, 520});
        juce::File (args[4]).replaceWithText (claimed ? "1" : "0");
        waitForFile (juce::File (args[5]));
        return 0;
    }
} // namespace
} // namespace ORVELA

int main (int argc, char** argv)
{
    juce::StringArray args;

    for (int i = 2; i < argc; ++i)
        args.add (juce::String::fromUTF8 (argv[i]));

    const juce::String role = argc > 1 ? argv[1] : "";

    if (role == "count" && args.size() == 4)
        return ORVELA::count (args);

    if (role == "hold" && args.size() == 3)
        return ORVELA::hold (args);

    if (role == "hold-juce" && args.size() == 2)
        return ORVELA::holdJuce (args);

    if (role == "hammer" && args.size() == 5)
        return ORVELA::hammer (args);

    if (role == "hover" && args.size() == 6)
        return ORVELA::hover (args);

    std::cerr << "usage: see the top of OccupancyHelper.cpp\n";
    return 2;
}
