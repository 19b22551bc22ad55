/* LD_PRELOAD probe of the scale benchmark (scripts/bench-scale.py), never part of the program:
   records how long each blocking exclusive flock() of the process waited, from asking for the
   lock to holding it. With ORVELA_FLOCK_PROBE_DIR set, the waits go into
   "<folder>/<pid>.waits", a file mapped into memory: a 64-bit count followed by one 64-bit wait
   in nanoseconds per call (the first 2^20 calls). The benchmark reads it while the process
   runs; recording costs two clock readings and no system call. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <fcntl.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <time.h>
#include <unistd.h>

enum
{
    capacity = 1 << 20
};

struct WaitRecord
{
    uint64_t count;
    uint64_t waitNs[capacity];
};

static struct WaitRecord* record;
static int (*realFlock) (int, int);

static uint64_t monotonicNs (void)
{
    struct timespec t;
    clock_gettime (CLOCK_MONOTONIC, &t);
    return (uint64_t) t.tv_sec * 1000000000u + (uint64_t) t.tv_nsec;
}

__attribute__ ((constructor)) static void openRecord (void)
{
    realFlock = (int (*) (int, int)) dlsym (RTLD_NEXT, "flock");
    const char* folder = getenv ("ORVELA_FLOCK_PROBE_DIR");

    if (folder == NULL)
        return;

    char path[4096];
    snprintf (path, sizeof path, "%s/%d.waits", folder, (int) getpid());
    const int descriptor = open (path, O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);

    if (descriptor < 0)
        return;

    if (ftruncate (descriptor, (off_t) sizeof (struct WaitRecord)) == 0)
    {
        void* mapped = mmap (NULL, sizeof (struct WaitRecord), PROT_READ | PROT_WRITE, MAP_SHARED, descriptor, 0);

        if (mapped != MAP_FAILED)
            record = (struct WaitRecord*) mapped;
    }

    close (descriptor);
}

int flock (int descriptor, int operation)
{
    if (realFlock == NULL)
        realFlock = (int (*) (int, int)) dlsym (RTLD_NEXT, "flock");

    if (record == NULL || (operation & LOCK_EX) == 0 || (operation & LOCK_NB) != 0)
        return realFlock (descriptor, operation);

    const uint64_t asked = monotonicNs();
    const int result = realFlock (descriptor, operation);
    const uint64_t index = record->count;

    if (index < capacity)
        record->waitNs[index] = monotonicNs() - asked;

    record->count = index + 1;
    return result;
}
