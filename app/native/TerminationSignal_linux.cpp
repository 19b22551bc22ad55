/*
 * Turns SIGTERM into a quit by way of a pipe: the handler only writes a byte, and the event loop
 * then runs onWake(), which may call JUCE freely.
 */
#include "app/native/TerminationSignal.h"

#include <juce_events/juce_events.h>

#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace ORVELA
{
namespace
{
    int wakePipe[2]{-1, -1};

    void onTerminationSignal (int)
    {
        const char byte = 1;
        [[maybe_unused]] const auto written = ::write (wakePipe[1], &byte, 1); // async-signal-safe
    }

    void onWake (int fd)
    {
        char buffer[16];
        while (::read (fd, buffer, sizeof (buffer)) > 0)
        {
        }
        juce::JUCEApplicationBase::quit();
    }
} // namespace

void installTerminationSignalHandler()
{
    if (wakePipe[0] >= 0 || ::pipe (wakePipe) != 0)
        return;

    // onWake() reads until nothing is left, which would hang on a blocking pipe.
    for (auto fd : wakePipe)
        ::fcntl (fd, F_SETFL, ::fcntl (fd, F_GETFL) | O_NONBLOCK);

    juce::LinuxEventLoop::registerFdCallback (wakePipe[0], onWake);

    // The handler goes in last, when the pipe it writes to is ready.
    struct sigaction action
    {
    };
    action.sa_handler = onTerminationSignal;
    sigemptyset (&action.sa_mask);
    ::sigaction (SIGTERM, &action, nullptr);
}

} // namespace ORVELA
