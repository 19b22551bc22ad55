#pragma once

namespace ORVELA::test
{

/** Makes file permissions bind this thread as they bind any user, for the lifetime of the
    object. Root passes them through two capabilities (overriding read, write and search
    permissions); tests that take a permission away to stand in for another program's hold lower
    those in the calling thread, so they run as root too. Does nothing for other users, and on
    Windows, whose tests hold files open instead. */
class FilePermissionsBindRoot
{
public:
    FilePermissionsBindRoot();
    ~FilePermissionsBindRoot();

    FilePermissionsBindRoot (const FilePermissionsBindRoot&) = delete;
    FilePermissionsBindRoot& operator= (const FilePermissionsBindRoot&) = delete;
};

} // namespace ORVELA::test
