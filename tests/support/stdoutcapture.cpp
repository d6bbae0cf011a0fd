#include "stdoutcapture.h"

#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

StdoutCapture::StdoutCapture()
{
    fflush(stdout);
    int ends[2];
    if (pipe(ends) != 0) {
        return;
    }
    readEnd = ends[0];
    fcntl(readEnd, F_SETFL, fcntl(readEnd, F_GETFL) | O_NONBLOCK);
    savedStdout = dup(STDOUT_FILENO);
    dup2(ends[1], STDOUT_FILENO);
    close(ends[1]);
}

StdoutCapture::~StdoutCapture()
{
    fflush(stdout);
    if (savedStdout >= 0) {
        dup2(savedStdout, STDOUT_FILENO);
        close(savedStdout);
    }
    if (readEnd >= 0) {
        close(readEnd);
    }
}

QByteArray StdoutCapture::takeWritten()
{
    QByteArray written;
    char chunk[4096];
    ssize_t count = 0;
    while (readEnd >= 0 && (count = read(readEnd, chunk, sizeof chunk)) > 0) {
        written.append(chunk, int(count));
    }
    return written;
}
