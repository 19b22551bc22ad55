#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace ORVELA::fuzz
{

/** A private HOME for one fuzzing process: a fresh folder under $TMPDIR (or /tmp) that HOME points
    at, so the readers find their files in JUCE's application-data folder inside it. The folder is
    deleted when the process exits normally; a crash leaves it for the crash's inspection. */
class ScratchHome final
{
public:
    ScratchHome()
    {
        const auto* tmp = std::getenv ("TMPDIR");
        auto pattern = juce::String (tmp != nullptr && *tmp != 0 ? tmp : "/tmp") + "/orvela-fuzz-XXXXXX";
        juce::HeapBlock<char> buffer (pattern.getNumBytesAsUTF8() + 1, true);
        pattern.copyToUTF8 (buffer.get(), pattern.getNumBytesAsUTF8() + 1);

        if (::mkdtemp (buffer.get()) == nullptr)
            fail ("cannot create a scratch folder");

        home = juce::File (buffer.get());
        ::setenv ("HOME", buffer.get(), 1);
    }

    ~ScratchHome() { home.deleteRecursively(); }

    /** The ORVELA state folder in this home. */
    juce::File stateFolder() const
    {
        return juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory).getChildFile ("ORVELA");
    }

    /** Puts the fuzz input, byte for byte, into file (creating its folder). */
    static void writeInput (const juce::File& file, const uint8_t* data, size_t size)
    {
        file.getParentDirectory().createDirectory();

        if (! file.replaceWithData (data, size))
            fail ("cannot write the input file");
    }

    [[noreturn]] static void fail (const char* message)
    {
        std::fprintf (stderr, "fuzz target: %s\n", message);
        std::abort();
    }

private:
    juce::File home;
};

/** Stops the run with a message when a property of the reader does not hold: libFuzzer counts the
    abort as a crash and saves the input. */
inline void require (bool condition, const char* what)
{
    if (! condition)
        ScratchHome::fail (what);
}

} // namespace ORVELA::fuzz
