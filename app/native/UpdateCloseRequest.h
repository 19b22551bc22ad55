#pragma once

namespace ORVELA
{

/** Lets an installer or updater that replaces this program's file close the copies of it that run
    from that file, without the quit confirmation (the way updaters close a program): the request
    saves and quits as an ordinary quit does, even while a countdown runs. Copies started from
    another folder do not hear it. On Windows the program holds, for its whole life, two named
    kernel objects whose names end in its executable's full path (long form, lower case, '\'
    written as '/', which object names may not hold):

      Local\orvela-timer-running:<path>  a mutex: while it exists a copy from <path> still runs;
      Local\orvela-timer-close:<path>    a manual-reset event: setting it asks them all to quit.

    The installer (packaging/windows/orvela-timer.nsi) builds the same names. On Linux, where a
    package manager replaces a running program's file without closing it, it does nothing. */
void listenForUpdateCloseRequest();

} // namespace ORVELA
