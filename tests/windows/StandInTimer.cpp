// Stands in for a running ORVELA Timer that cannot be closed (hung, or its close held up): holds
// the named mutex and close event a running copy holds for its file, and never answers the close
// request. Prints "held" once it holds them and lets go when its standard input ends.
//
//   orvela-stand-in-timer <mutex name> <event name>

#include <windows.h>

#include <cstdio>
#include <string>

namespace
{
std::wstring wide (const char* text)
{
    const auto length = ::MultiByteToWideChar (CP_UTF8, 0, text, -1, nullptr, 0);
    std::wstring result ((size_t) (length > 0 ? length - 1 : 0), L'\0');
    ::MultiByteToWideChar (CP_UTF8, 0, text, -1, result.data(), length);
    return result;
}
} // namespace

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
