#include "glformat.h"

QSurfaceFormat viewportSurfaceFormat()
{
    QSurfaceFormat format;
    format.setRenderableType(QSurfaceFormat::OpenGL);
    format.setProfile(QSurfaceFormat::CompatibilityProfile);
    format.setDepthBufferSize(24);
    return format;
}

QString unsuitableContextReason(const QSurfaceFormat &format, bool isOpenGLES)
{
    const QString obtained =
        QStringLiteral("%1 %2.%3")
            .arg(isOpenGLES ? QStringLiteral("OpenGL ES") : QStringLiteral("OpenGL"))
            .arg(format.majorVersion())
            .arg(format.minorVersion());

    if (isOpenGLES) {
        return QStringLiteral("Quelmar Cad Cam: got an %1 context, but the viewport needs desktop "
                              "OpenGL with a compatibility profile (immediate mode and selection "
                              "mode); the viewport will stay black.")
            .arg(obtained);
    }
    if (format.profile() == QSurfaceFormat::CoreProfile) {
        return QStringLiteral("Quelmar Cad Cam: got an %1 core profile context, but the viewport "
                              "needs a compatibility profile (immediate mode and selection mode); "
                              "the viewport will stay black.")
            .arg(obtained);
    }
    return QString();
}
