#pragma once

#include <juce_core/juce_core.h>

#include <functional>

namespace ORVELA::test
{

/** One run of the occupancy helper program in a process of its own; killed if still running
    when the object goes. */
class HelperProcess
{
public:
    explicit HelperProcess (const juce::StringArray& arguments)
    {
        juce::StringArray command{ORVELA_OCCUPANCY_HELPER};
        command.addArray (arguments);
        started = process.start (command, 0);
    }

    ~HelperProcess()
    {
        if (started && process.isRunning())
            process.kill();
    }

    bool isRunning() const { return started && process.isRunning(); }
    void kill() { process.kill(); }

    /** The exit code, or -1 when the program has not ended within the timeout. */
    int waitForExit (int timeoutMs = 10000)
    {
        if (! started || ! process.waitForProcessToFinish (timeoutMs))
            return -1;

        return (int) process.getExitCode();
    }

    bool started = false;

private:
    mutable juce::ChildProcess process;
};

/** Polls until condition holds or the timeout passes; returns the condition's last answer. */
inline bool waitUntil (const std::function<bool()>& condition, int timeoutMs = 10000)
{
    const auto end = juce::Time::getMillisecondCounterHiRes() + timeoutMs;

    while (! condition())
    {
        if (juce::Time::getMillisecondCounterHiRes() > end)
            return false;

        juce::Thread::sleep (2);
    }

    return true;
}

} // namespace ORVELA::test
