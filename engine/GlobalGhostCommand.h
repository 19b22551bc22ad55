#pragma once

#include <juce_core/juce_core.h>

#include <optional>

namespace ORVELA
{

/** The family's shared Global Ghost command file: one JSON object
    {"command": "ghost-all", "issuedAt": <wall-clock seconds>}. Each new command replaces the
    whole file. Neither function takes the command file's lock: callers hold it. */
namespace GlobalGhostCommand
{
    /** The `issuedAt` of the command in the file; 0 when the file is missing, is a folder, does not
        hold a JSON object, or holds no finite number under "issuedAt". The "command" text is not
        examined. */
    double read (const juce::File& file);

    /** read's answer, or nothing when the file is present but cannot be read just now (another
        program holds it): the command it holds is then not known, rather than none. */
    std::optional<double> readIfReadable (const juce::File& file);

    /** Writes a command issued at issuedAt (creating the folder when needed) through a uniquely
        named temporary sibling and one rename, so readers never see a partial file. Returns
        false when nothing was written; the previous command then stays in place. */
    bool write (const juce::File& file, double issuedAt);
} // namespace GlobalGhostCommand

} // namespace ORVELA
