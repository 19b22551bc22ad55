/* The floor for anything that ticks at 30 Hz: a bare program waking every 33 ms through a timerfd
   and poll(), doing nothing else. scripts/bench-floor.py measures it beside the program. */
#include <poll.h>
#include <stdint.h>
#include <sys/timerfd.h>
#include <unistd.h>

int main (void)
{
    int fd = timerfd_create (CLOCK_MONOTONIC, TFD_CLOEXEC);
    struct itimerspec period = { { 0, 33000000 }, { 0, 33000000 } };

    if (fd < 0 || timerfd_settime (fd, 0, &period, NULL) != 0)
        return 1;

    for (;;)
    {
        struct pollfd waiting = { fd, POLLIN, 0 };
        uint64_t expirations;

        if (poll (&waiting, 1, -1) > 0 && read (fd, &expirations, sizeof expirations) < 0)
            return 1;
    }
}
