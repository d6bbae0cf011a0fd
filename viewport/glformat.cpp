/*
 * Builds the surface formats and judges the context obtained. One opaque 8-bit colour base serves
 * both the application default and the viewport, which adds desktop GL, a compatibility profile
 * and 24 depth bits to its own copy. A format is a request that the platform may not honour, so
 * unsuitableContextReason() works from the actual one.
 */
#include "glformat.h"

namespace {

// Left unsized, EGL may pick 5/6/5 colour, or a channel of alpha that a
// compositor blends with whatever lies behind the window.
QSurfaceFormat opaqueFullColourFormat()
{
    QSurfaceFormat format;
    format.setRedBufferSize(8);
    format.setGreenBufferSize(8);
    format.setBlueBufferSize(8);
    format.setAlphaBufferSize(0);
    return format;
}

} // namespace

QSurfaceFormat viewportSurfaceFormat()
{
    QSurfaceFormat format = opaqueFullColourFormat();
    format.setRenderableType(QSurfaceFormat::OpenGL);
    format.setProfile(QSurfaceFormat::CompatibilityProfile);
    format.setDepthBufferSize(24);
    return format;
}

GLenum viewportTextureFormat()
{
    return GL_RGB8;
}

void setApplicationSurfaceDefaults()
{
    QSurfaceFormat::setDefaultFormat(opaqueFullColourFormat());
}

QString unsuitableContextReason(const QSurfaceFormat &format, bool isOpenGLES)
{
    const QString obtained =
        QStringLiteral("%1 %2.%3")
            .arg(isOpenGLES ? QStringLiteral("OpenGL ES") : QStringLiteral("OpenGL"))
            .arg(format.majorVersion())
            .arg(format.minorVersion());

    // ES goes first: profiles belong to desktop GL, so the profile test below could let an ES
    // context through.
    if (isOpenGLES) {
        return QStringLiteral("Quelmar Cad Cam: got an %1 context, but the viewport needs desktop "
                              "OpenGL with a compatibility profile (immediate mode and selection "
                              "mode); the viewport will stay black.")
            .arg(obtained);
    }
    // NoProfile passes, since desktop contexts older than 3.2 have no profiles yet still offer
    // immediate mode.
    if (format.profile() == QSurfaceFormat::CoreProfile) {
        return QStringLiteral("Quelmar Cad Cam: got an %1 core profile context, but the viewport "
                              "needs a compatibility profile (immediate mode and selection mode); "
                              "the viewport will stay black.")
            .arg(obtained);
    }
    return QString();
}
