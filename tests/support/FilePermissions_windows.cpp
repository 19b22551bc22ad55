/*
 * Supplies empty construction and destruction, so shared tests build unchanged here.
 */
#include "support/FilePermissions.h"

namespace ORVELA::test
{

FilePermissionsBindRoot::FilePermissionsBindRoot() = default;

FilePermissionsBindRoot::~FilePermissionsBindRoot() = default;

} // namespace ORVELA::test
