// Runs one role of a cross-process occupancy test in its own process. Every role that waits
// for the test polls for files the test creates; results go into files the test reads.
//
//   count  <lockFolder> <lockName> <counterFile> <iterations>
//   hold   <lockFolder> <lockName> <readyFile>
//   hold-juce <lockName> <readyFile>
//   hammer <stateFolder> <ownerId> <seconds> <resultFile> <quitFile>
//   hover  <stateFolder> <ownerId> <readyFile> <goFile> <resultFile> <quitFile>
//   live   <pidFile>             writes its process id, then lives until killed

#include "foundation/StatePaths.h"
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

    int live (const juce::StringArray& args)
    {
        if (! juce::File (args[0]).replaceWithText (juce::String (currentProcessId())))
            return 1;

        sleepForever();
    }

    GhostRegistry makeRegistry (const juce::File& stateFolder, const juce::String& ownerId)
    {
        const StatePaths paths{stateFolder};
        RegistryEnvironment environment;
        environment.lockFolder = stateFolder.getChildFile ("Locks");
        return GhostRegistry (ownerId, paths.ghostOccupancyFile(), paths.visibleOccupancyFile(), environment);
    }

    double wallClockSeconds() { return (double) juce::Time::currentTimeMillis() / 1000.0; }

    /** Drives one registry through random claims, heartbeats, placements, reflows, hover checks
        and releases, and after each one checks, under the file's lock, that this window's entries
        are where they must be: nobody else's write may have lost or doubled them.

        The one way an entry may rightly go is the ghost file's staleness rule: another window's
        write drops it once this window has not written it for more than 3.0 s (a process starved
        of the CPU on a loaded machine). The check therefore accepts a missing ghost-file entry
        exactly when the check's own clock is more than 3.0 s past this window's last write. */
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

        /** What a full-size window does on its timer ticks: keeps its entries from ageing out. */
        void keepAlive() { registry.heartbeat (lastBounds, pinned ? OccupancyKind::pinned : OccupancyKind::visible); }

        /** "<operations> <violations> <agedOut> <lockFailures>", then one line per finding. */
        juce::String report() const
        {
            return juce::String (operations) + " " + juce::String (violations) + " " + juce::String (agedOut) + " " +
                   juce::String (lockFailures) + "\n" + findings;
        }

    private:
        enum class Form
        {
            released,
            visible,
            ghost
        };

        void claimVisible()
        {
            operation = "claimVisible";
            pinned = random.nextBool();
            registry.claimVisible (nextBounds(), pinned);
            form = Form::visible;
            expect (1, 1);
        }

        void heartbeat()
        {
            if (form == Form::released)
                return;

            operation = "heartbeat";
            const auto kind =
                form == Form::ghost ? OccupancyKind::ghost : (pinned ? OccupancyKind::pinned : OccupancyKind::visible);
            registry.heartbeat (nextBounds(), kind);
            expect (form == Form::visible ? 1 : 0, 1);
        }

        void placeGhost()
        {
            operation = "placeGhost";
            registry.releaseAll();
            expect (0, 0);

            if (! registry.placeGhost (nextBounds(), screen).lockEntered)
                noteLockFailure();

            form = Form::ghost;
            expect (0, 1);
        }

        void reflow()
        {
            if (form != Form::ghost)
                return;

            operation = "reflowGhost";
            registry.reflowGhost (nextBounds(), screen);
            expect (0, 1);
        }

        void hoverCheck()
        {
            if (form != Form::ghost)
                return;

            operation = "mayBeginHoverAt";
            registry.mayBeginHoverAt ({random.nextInt (1920), random.nextInt (1080)});
            expect (0, 1);
        }

        void hoverClaim()
        {
            if (form != Form::ghost)
                return;

            operation = "claimVisibleFromHover";

            if (registry.claimVisibleFromHover (nextBounds()))
            {
                form = Form::visible;
                pinned = false;
                expect (1, 1);
            }
            else
            {
                expect (0, 1);
            }
        }

        void release()
        {
            operation = "releaseAll";
            registry.releaseAll();
            form = Form::released;
            expect (0, 0);
        }

        void expect (int inVisibleFile, int inGhostFile)
        {
            // Claims of a living process never age out of the visible file.
            check ("visible", registry.getVisibleFile(), registry.getVisibleLock(), inVisibleFile, false);
            check ("ghost", registry.getGhostFile(), registry.getGhostLock(), inGhostFile, true);
        }

        void check (const char* fileName, const juce::File& file, NamedLock& lock, int expected, bool mayAgeOut)
        {
            const NamedLock::ScopedHold hold (lock);

            if (! hold.isLocked())
            {
                noteLockFailure();
                return;
            }

            // Read after entering: every write another window made before ours used an earlier time.
            const auto now = wallClockSeconds();
            const auto entries = registry.readEntries (file);
            const auto found =
                (int) std::count_if (entries.begin(), entries.end(),
                                     [this] (const OccupancyEntry& e) { return e.owner == registry.getOwnerId(); });

            if (found == expected)
                return;

            const auto lastWrite = registry.getLastGhostWrite();

            if (mayAgeOut && found == 0 && lastWrite > 0.0 && now - lastWrite > GhostRegistry::staleAfterSeconds)
            {
                ++agedOut;
                return;
            }

            ++violations;
            const auto sinceLastWrite =
                lastWrite > 0.0 ? juce::String (now - lastWrite, 3) + " s" : juce::String ("no time");
            findings << "after " << operation << " (operation " << operations + 1 << "): " << fileName << " file holds "
                     << found << " entries of ours, expected " << expected << "; " << sinceLastWrite
                     << " since our last ghost-file write; file: " << file.loadFileAsString() << "\n";
        }

        void noteLockFailure()
        {
            ++lockFailures;
            findings << "after " << operation << ": a lock could not be entered\n";
        }

        juce::Rectangle<int> nextBounds()
        {
            lastBounds = {random.nextInt (1700), random.nextInt (900), 100 + random.nextInt (150),
                          80 + random.nextInt (120)};
            return lastBounds;
        }

        GhostRegistry registry;
        juce::Random random;
        Form form = Form::released;
        bool pinned = false;
        juce::Rectangle<int> lastBounds;
        const char* operation = "";
        int operations = 0;
        int violations = 0;
        int agedOut = 0;
        int lockFailures = 0;
        juce::String findings;
        const juce::Rectangle<int> screen{0, 0, 1920, 1080};
    };

    int hammer (const juce::StringArray& args)
    {
        Hammer hammer{juce::File (args[0]), args[1]};
        const auto end = juce::Time::getMillisecondCounterHiRes() + args[2].getDoubleValue() * 1000.0;

        while (juce::Time::getMillisecondCounterHiRes() < end)
            hammer.step();

        hammer.finish();
        juce::File (args[3]).replaceWithText (hammer.report());

        // Stays a living full-size window, heartbeating like one, until the test has looked.
        for (const juce::File quit (args[4]); ! quit.exists(); juce::Thread::sleep (250))
            hammer.keepAlive();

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

    if (role == "live" && args.size() == 1)
        return ORVELA::live (args);

    std::cerr << "usage: see the top of OccupancyHelper.cpp\n";
    return 2;
}
