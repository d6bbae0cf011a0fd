// The frames a test function reads its pixels from, written out if it
// fails, so that a failure on another machine or driver can be looked at
// rather than guessed.
#ifndef FRAMESONFAILURE_H
#define FRAMESONFAILURE_H

#include <QImage>
#include <QList>
#include <QPair>
#include <QString>

class FramesOnFailure
{
public:
    FramesOnFailure() = default;
    // If the test function has failed, writes every frame kept as a PNG file
    // in failed-frames beside the test executable (or in the directory
    // QUELMAR_FAILED_FRAMES names) and prints its path.
    ~FramesOnFailure();
    FramesOnFailure(const FramesOnFailure &) = delete;
    FramesOnFailure &operator=(const FramesOnFailure &) = delete;

    // Keeps the frame under a name for its file, and hands it back.
    QImage keep(const QImage &frame, const QString &name = QStringLiteral("frame"));

private:
    QList<QPair<QString, QImage>> frames;
};

#endif // FRAMESONFAILURE_H
