#include "persistence/Folders.h"

namespace ORVELA
{

bool makeFolderWithParents (const juce::File& folder)
{
    if (folder.isDirectory())
        return true;

    const auto parent = folder.getParentDirectory();

    if (parent == folder || ! makeFolderWithParents (parent))
        return false;

    // juce::File::createDirectory fails when someone else made the folder after our check above.
    return folder.createDirectory().wasOk() || folder.isDirectory();
}

} // namespace ORVELA
