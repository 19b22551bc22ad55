/*
 * Reads and replaces the shared command file as JSON, keeping a file that cannot be read apart
 * from one that holds no usable command.
 */
#include "engine/GlobalGhostCommand.h"

#include "persistence/Folders.h"
#include "persistence/JsonFile.h"

#include <cmath>

namespace ORVELA::GlobalGhostCommand
{

// An unreadable file also becomes 0 here; a caller that must tell it from an absent command needs
// readIfReadable.
double read (const juce::File& file) { return readIfReadable (file).value_or (0.0); }

std::optional<double> readIfReadable (const juce::File& file)
{
    if (file.getFullPathName().isEmpty())
        return 0.0;

    const auto contents = readJsonFileContents (file);

    if (contents.unreadable)
        return std::nullopt;

    const auto& root = contents.value;

    if (! root.isObject())
        return 0.0;

    const auto& issuedAt = root["issuedAt"];

    if (! isJsonNumber (issuedAt))
        return 0.0;

    // A non-finite time would make every later command look old to this window forever.
    const auto seconds = (double) issuedAt;
    return std::isfinite (seconds) ? seconds : 0.0;
}

bool write (const juce::File& file, double issuedAt)
{
    if (! makeFolderWithParents (file.getParentDirectory()))
        return false;

    auto* object = new juce::DynamicObject();
    // The var shares ownership of the reference-counted object, which is therefore freed on both
    // return paths.
    juce::var command (object);
    object->setProperty ("command", "ghost-all");
    object->setProperty ("issuedAt", issuedAt);

    // The random part keeps two writers from using the same temporary file.
    const auto temporary = file.getSiblingFile (file.getFileName() + ".tmp-" + juce::Uuid().toString());

    if (writeJsonFileAtomically (file, temporary, command))
        return true;

    temporary.deleteFile(); // a failed write leaves no litter beside the shared file
    return false;
}

} // namespace ORVELA::GlobalGhostCommand
