/*
 * Puts a pipe in place of descriptor 1 and keeps a duplicate of the old one, which the destructor
 * restores. Reads drain the pipe, and what they took is copied to the saved descriptor if the
 * running test has failed.
 */
#include "stdoutcapture.h"

#include <QTest>

#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

StdoutCapture::StdoutCapture()
{
    // Text buffered before the switch belongs to the old output; unflushed, it would land in the
    // pipe.
    fflush(stdout);
    int ends[2];
    if (pipe(ends) != 0) {
        return;
    }
    readEnd = ends[0];
    // Without O_NONBLOCK, reading the empty pipe would block, since descriptor 1 keeps its write
    // end open.
    fcntl(readEnd, F_SETFL, fcntl(readEnd, F_GETFL) | O_NONBLOCK);
    savedStdout = dup(STDOUT_FILENO);
    dup2(ends[1], STDOUT_FILENO);
    close(ends[1]);
}

StdoutCapture::~StdoutCapture()
{
    fflush(stdout);
    passOnIfFailed(readPipe());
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
    const QByteArray written = readPipe();
    passOnIfFailed(written);
    return written;
}

QByteArray StdoutCapture::readPipe()
{
    QByteArray written;
    char chunk[4096];
    ssize_t count = 0;
    while (readEnd >= 0 && (count = read(readEnd, chunk, sizeof chunk)) > 0) {
        written.append(chunk, int(count));
    }
    return written;
}

// QtTest logs to standard output too: a check that fails while the pipe
// stands in for it writes its message there, where only the log may read it.
void StdoutCapture::passOnIfFailed(const QByteArray &written)
{
    if (savedStdout < 0 || written.isEmpty() || !QTest::currentTestFailed()) {
        return;
    }
    const char *data = written.constData();
    qsizetype left = written.size();
    while (left > 0) {
        const ssize_t count = write(savedStdout, data, size_t(left));
        if (count <= 0) {
            return;
        }
        data += count;
        left -= count;
    }
}
