#pragma once

#include "persistence/PlatformFiles.h"

#include <juce_core/juce_core.h>

#include <functional>
#include <optional>

namespace ORVELA
{

/** Tells whether a file is certainly unchanged since it was last looked at, from its status
    alone, so that a reader can keep what it parsed instead of reading the file again.

    A file counts as unchanged when its device, inode, size, modification and status-change
    times are all those remembered, and when both times lay well before the moment they were
    remembered. The second condition matters because file times are coarse (a few milliseconds):
    a file changed again within the same tick as the remembered change, or replaced by a file
    that got the freed inode number back, could otherwise look identical. A file changed that
    recently is read again until it has stood still for a while. A missing file is remembered
    as missing, and stays unchanged while it is still missing. */
class FileChangeCheck final
{
public:
    /** Wall-clock nanoseconds since 1970, as file times are kept. */
    using WallClock = std::function<juce::int64()>;

    /** How long a file must have stood still before it was remembered to be trusted: longer than
        a tick of the clock behind file times, or than two seconds where file times are whole
        seconds (FAT keeps even seconds). */
    static constexpr juce::int64 settledAfterNanoseconds = 100'000'000;
    static constexpr juce::int64 settledAfterNanosecondsInWholeSeconds = 3'000'000'000;

    /** A check reading the real wall clock; tests may pass one of their own. */
    explicit FileChangeCheck (WallClock wallClock = {});

    /** True when file is certainly the same file, with the same content, as at remember(). */
    bool isUnchanged (const juce::File& file) const;

    /** Remembers the file's status as it is now; call it just before reading the file, so a
        change made meanwhile shows as a difference next time. */
    void remember (const juce::File& file);

    /** Nothing is remembered: the next isUnchanged() is false. */
    void forget() noexcept { settled = false; }

private:
    WallClock wallClock;
    FileStatus status;
    bool settled = false; // status may be trusted (never before the first remember())
};

/** What was last parsed from one file, parsed again only when the file changed. */
template <typename Value> class ParsedFile final
{
public:
    explicit ParsedFile (FileChangeCheck::WallClock wallClock = {})
        : check (std::move (wallClock))
    {
    }

    /** parse (file), or what it gave last time when the file is certainly unchanged since.
        parse gives nothing when the file is present but cannot be read just now: what it gave
        before is then kept, and the file is read again next time. */
    template <typename Parse> const Value& read (const juce::File& file, Parse&& parse)
    {
        if (! check.isUnchanged (file))
        {
            check.remember (file);

            if (std::optional<Value> parsed = parse (file))
                value = std::move (*parsed);
            else
                check.forget();
        }

        return value;
    }

    /** What the last read() gave, when the file is certainly unchanged since; nullptr otherwise. */
    const Value* ifUnchanged (const juce::File& file) const { return check.isUnchanged (file) ? &value : nullptr; }

private:
    FileChangeCheck check;
    Value value{};
};

} // namespace ORVELA
