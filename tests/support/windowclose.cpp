#include "windowclose.h"

#include <QProcess>

bool closeWindowOf(const QProcess &program, const QString &closerExecutable)
{
    QProcess closer;
    closer.setProcessChannelMode(QProcess::ForwardedChannels);
    closer.start(closerExecutable,
                 {QStringLiteral("Quelmar Cad Cam"), QString::number(program.processId())});
    return closer.waitForFinished(30000) && closer.exitStatus() == QProcess::NormalExit &&
           closer.exitCode() == 0;
}
