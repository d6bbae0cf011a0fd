/*
 * Runs a separate closer program against the given process and turns its exit status into the
 * result.
 */
#include "windowclose.h"

#include "testtimeout.h"

#include <QProcess>

bool closeWindowOf(const QProcess &program, const QString &closerExecutable)
{
    QProcess closer;
    closer.setProcessChannelMode(QProcess::ForwardedChannels);
    closer.start(closerExecutable,
                 {QStringLiteral("Quelmar Cad Cam"), QString::number(program.processId()),
                  QString::number(testTimeout(20000) / 1000.0)});
    // The wait outlasts the limit passed in seconds, so the closer can give up first.
    return closer.waitForFinished(testTimeout(30000)) &&
           closer.exitStatus() == QProcess::NormalExit && closer.exitCode() == 0;
}
