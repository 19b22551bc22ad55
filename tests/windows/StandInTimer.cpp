// Stands in for a running ORVELA Timer that cannot be closed (hung, or its close held up): holds
// the named mutex and close event a running copy holds for its file, and never answers the close
// request. Prints "held" once it holds them and lets go when its standard input ends.
//
//   orvela-stand-in-timer <mutex name> <event name>

#include "WideText.h"

#include <windows.h>

#include <cstdio>
#include <string>

int main (int argc, char** argv)
{
    if (argc != 3)
        return 2;

    const auto mutex = ::CreateMutexW (nullptr, FALSE, wide (argv[1]).c_str());
    const auto event = ::CreateEventW (nullptr, TRUE, FALSE, wide (argv[2]).c_str());

    if (mutex == nullptr || event == nullptr)
    {
        std::printf ("cannot create: error %lu\n", ::GetLastError());
        return 1;
    }

    std::printf ("held\n");
    std::fflush (stdout);

    while (std::getchar() != EOF)
    {
    }

    ::CloseHandle (event);
    ::CloseHandle (mutex);
    return 0;
}
