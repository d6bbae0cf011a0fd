#include "startup.h"

#include "glformat.h"

#include <csignal>

void prepareApplication()
{
    setApplicationSurfaceDefaults();

    // The console is a side channel: once its reader has gone, writes to it
    // fail and are dropped instead of killing the program with SIGPIPE.
    std::signal(SIGPIPE, SIG_IGN);
}
