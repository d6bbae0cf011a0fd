#include "framesonfailure.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTest>

#include <cstdio>

namespace {

// Names that every file system and shell takes as they are. The ratio is in
// the name because the scaled runs of one executable may run side by side.
QString fileName(const QString &frameName, int index)
{
    QStringList parts{QFileInfo(QCoreApplication::applicationFilePath()).fileName()};
    if (qEnvironmentVariableIsSet("QT_SCALE_FACTOR")) {
        parts << QStringLiteral("scale") + qEnvironmentVariable("QT_SCALE_FACTOR");
    }
    parts << QString::fromLatin1(QTest::currentTestFunction());
    if (QTest::currentDataTag() != nullptr) {
        parts << QString::fromLatin1(QTest::currentDataTag());
    }
    parts << frameName << QString::number(index);
    static const QRegularExpression unsafe(QStringLiteral("[^A-Za-z0-9.]+"));
    for (QString &part : parts) {
        part.replace(unsafe, QStringLiteral("_"));
    }
    return parts.join(QLatin1Char('-')) + QStringLiteral(".png");
}

} // namespace

FramesOnFailure::~FramesOnFailure()
{
    if (frames.isEmpty() || !QTest::currentTestFailed()) {
        return;
    }
    const QDir directory(qEnvironmentVariableIsSet("QUELMAR_FAILED_FRAMES")
                             ? qEnvironmentVariable("QUELMAR_FAILED_FRAMES")
                             : QCoreApplication::applicationDirPath() +
                                   QStringLiteral("/failed-frames"));
    if (!directory.mkpath(QStringLiteral("."))) {
        return;
    }
    for (int index = 0; index < frames.size(); ++index) {
        const QString path = directory.filePath(fileName(frames.at(index).first, index + 1));
        const bool written = frames.at(index).second.save(path, "PNG");
        // On standard output, after the failure's own lines in the log.
        std::printf("   Frame  : %s%s\n", qPrintable(QDir::toNativeSeparators(path)),
                    written ? "" : " (could not be written)");
        std::fflush(stdout);
    }
}

QImage FramesOnFailure::keep(const QImage &frame, const QString &name)
{
    frames.append(qMakePair(name, frame));
    return frame;
}
