// Redirects the process's standard output into a pipe while it lives, so a
// test can read what the C library printed.
#ifndef STDOUTCAPTURE_H
#define STDOUTCAPTURE_H

#include <QByteArray>

class StdoutCapture
{
public:
    StdoutCapture();
    ~StdoutCapture();
    StdoutCapture(const StdoutCapture &) = delete;
    StdoutCapture &operator=(const StdoutCapture &) = delete;

    // What reached the pipe so far, without flushing stdio first: text still
    // held in the C library's buffer does not show.
    QByteArray takeWritten();

private:
    QByteArray readPipe();
    void passOnIfFailed(const QByteArray &written);

    int savedStdout = -1;
    int readEnd = -1;
};

#endif // STDOUTCAPTURE_H
