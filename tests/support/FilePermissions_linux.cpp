#include "support/FilePermissions.h"

#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace ORVELA::test
{
namespace
{
    /** Raises or lowers, in the calling thread's effective set, the capabilities that let a process
        ignore file permissions; only those it is permitted to hold can be raised. */
    void setPermissionOverrides (bool raised)
    {
        __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
        __user_cap_data_struct data[_LINUX_CAPABILITY_U32S_3]{};

        if (::syscall (SYS_capget, &header, data) != 0)
            return;

        constexpr auto overrides = (1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH);

        if (raised)
            data[0].effective |= data[0].permitted & overrides;
        else
            data[0].effective &= ~overrides;

        ::syscall (SYS_capset, &header, data);
    }
} // namespace

FilePermissionsBindRoot::FilePermissionsBindRoot() { setPermissionOverrides (false); }

FilePermissionsBindRoot::~FilePermissionsBindRoot() { setPermissionOverrides (true); }

} // namespace ORVELA::test
