// Writes one synthesised sound to standard output as raw 32-bit float samples in the machine's
// byte order, one channel at 44100 samples per second.
//
//   orvela-sound-writer <soundIndex> <volume>

#include "sound/NotificationSounds.h"

#include <cstdio>
#include <cstdlib>

int main (int argc, char* argv[])
{
    if (argc != 3)
    {
        std::fputs ("usage: orvela-sound-writer <soundIndex> <volume>\n", stderr);
        return 2;
    }

    const auto sound = ORVELA::NotificationSounds::synthesise (std::atoi (argv[1]), std::atof (argv[2]));
    const auto written = std::fwrite (sound.getReadPointer (0), sizeof (float), (size_t) sound.getNumSamples(), stdout);
    return written == (size_t) sound.getNumSamples() && std::fflush (stdout) == 0 ? 0 : 1;
}
