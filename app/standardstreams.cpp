#include "standardstreams.h"

#include <fcntl.h>
#include <unistd.h>

void openClosedStandardStreams()
{
    for (int descriptor = STDIN_FILENO; descriptor <= STDERR_FILENO; ++descriptor) {
        if (fcntl(descriptor, F_GETFD) != -1) {
            continue;
        }
        // The lower ones are open by now, so this takes the closed number
        // itself; dup2 only makes sure of it.
        const int null = open("/dev/null", descriptor == STDIN_FILENO ? O_RDONLY : O_WRONLY);
        if (null != -1 && null != descriptor) {
            dup2(null, descriptor);
            close(null);
        }
    }
}
