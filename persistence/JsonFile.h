#pragma once

#include <juce_core/juce_core.h>

namespace ORVELA
{

/** What reading a state file found. */
struct JsonFileContents
{
    /** The whole file's value; void when the file is missing, is no regular file, cannot be read,
        passes 64 MiB or does not hold valid JSON (see parseJsonText for the limits). */
    juce::var value;

    /** The path names a regular file that could not be read just now (another program holds it,
        or its permissions forbid it). Unlike a missing file, such a file still holds what it
        held: a reader keeps what it read before, and a writer must not put defaults over it. */
    bool unreadable = false;
};

JsonFileContents readJsonFileContents (const juce::File& file);

/** readJsonFileContents' value alone, for readers that treat an unreadable file as missing. */
juce::var readJsonFile (const juce::File& file);

/** Whether a write waits for its text to reach the disk before the rename. */
enum class WriteDurability
{
    synced,   // fsync before the rename: the file survives a crash of the machine
    transient // no fsync, for shared files whose content expires within seconds and that are
              // rewritten many times a second; after a machine crash such a file may read as empty
};

/** Writes value as one line of JSON into temporaryFile, then renames that over target, so a
    reader sees either the old or the new file and never a half-written or missing one.
    Returns false when anything failed; the temporary file may then remain. */
bool writeJsonFileAtomically (const juce::File& target, const juce::File& temporaryFile, const juce::var& value,
                              WriteDurability durability = WriteDurability::synced);

/** The one-line JSON text every state file holds. */
juce::String toOneLineJson (const juce::var& value);

/** JUCE's var-to-int conversion (a text gives its leading integer, see integerFromText), except
    that values outside the int range saturate instead of overflowing (a file may hold 1e12 or a
    30-digit text). */
int toIntSaturating (const juce::var& value);

/** The same for JUCE's var-to-int64 conversion. */
juce::int64 toInt64Saturating (const juce::var& value);

/** JUCE's var-to-double conversion, except that a text with an exponent of many digits cannot
    overflow (see numberFromText). */
double toDoubleSafely (const juce::var& value);

/** JUCE's var-to-bool conversion; a text's leading integer saturates (see boolFromText). */
bool toBoolSafely (const juce::var& value);

/** True for the three JSON number kinds (int, int64, double). */
bool isJsonNumber (const juce::var& value);

} // namespace ORVELA
