#include "startup.h"

#include "glformat.h"
#include "standardstreams.h"

#include <csignal>

void prepareApplication()
{
    // First of all: the display connection opened later must not take the
    // number of a closed console stream.
    openClosedStandardStreams();

    setApplicationSurfaceDefaults();

    // The console is a side channel: once its reader has gone, writes to it
    // fail and are dropped instead of killing the program with SIGPIPE.
    std::signal(SIGPIPE, SIG_IGN);
}
