// Holds a file open without sharing, as a sync or virus-scanning tool may: nobody else can open,
// replace or delete it meanwhile. Prints "held" once it holds the file and lets go when its
// standard input ends.
//
//   orvela-hold-file <path>

#include "WideText.h"

#include <windows.h>

#include <cstdio>
#include <string>

int main (int argc, char** argv)
{
    if (argc != 2)
        return 2;

    const auto path = wide (argv[1]);

    const auto handle =
        ::CreateFileW (path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);

    if (handle == INVALID_HANDLE_VALUE)
    {
        std::printf ("cannot open: error %lu\n", ::GetLastError());
        return 1;
    }

    std::printf ("held\n");
    std::fflush (stdout);

    while (std::getchar() != EOF)
    {
    }

    ::CloseHandle (handle);
    return 0;
}
