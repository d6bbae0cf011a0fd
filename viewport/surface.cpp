/*
 * Builds the surface formats that the viewport and the other windows ask for, prepares the
 * viewport's widget and GL state, and judges the context that came of it. Both formats start from
 * one opaque base, to which the viewport adds desktop GL, the compatibility profile and depth. A
 * format is only a request, so the last two functions look at the result: one for no context, the
 * other for a context of the wrong kind.
 */
#include "surface.h"

#include "consoleprefix.h"

#include <QOpenGLWidget>
#include <QTimer>
#include <QWindow>

namespace {

constexpr int repaintIntervalMs = 10;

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

void setUpViewportWidget(QOpenGLWidget *widget)
{
    // Both formats must be set before the widget is first shown, since its context and framebuffer
    // are made from them then.
    widget->setFormat(viewportSurfaceFormat());
    widget->setTextureFormat(viewportTextureFormat());
    // The widget owns the timer, so the ticks end with it; update() only schedules a paint, so
    // ticks that come faster than frames merge.
    auto *repaintTimer = new QTimer(widget);
    QObject::connect(repaintTimer, &QTimer::timeout, widget, QOverload<>::of(&QWidget::update));
    repaintTimer->start(repaintIntervalMs);
}

void setUpViewportGlState()
{
    glEnable(GL_DEPTH_TEST);
    glClearColor(0, 0, 0, 1);
    glLineWidth(2);
}

bool contextAttemptFailed(const QOpenGLWidget &widget)
{
    // Costs nothing beside the widget's own state.
    return widget.isVisible() && !widget.size().isEmpty() &&
           widget.window()->windowHandle() != nullptr && !widget.isValid();
}

QString unsuitableContextReason(const QSurfaceFormat &format, bool isOpenGLES)
{
    const QString obtained =
        QStringLiteral("%1 %2.%3")
            .arg(isOpenGLES ? QStringLiteral("OpenGL ES") : QStringLiteral("OpenGL"))
            .arg(format.majorVersion())
            .arg(format.minorVersion());

    // Tested before the profile, because ES has no profiles and would pass the core check below.
    if (isOpenGLES) {
        return QLatin1String(consolePrefix) +
               QStringLiteral("got an %1 context, but the viewport needs desktop OpenGL with a "
                              "compatibility profile (immediate mode and selection mode); the "
                              "viewport will stay black.")
                   .arg(obtained);
    }
    // Only core is refused: a context older than 3.2, say 2.1, reports no profile and passes.
    if (format.profile() == QSurfaceFormat::CoreProfile) {
        return QLatin1String(consolePrefix) +
               QStringLiteral("got an %1 core profile context, but the viewport needs a "
                              "compatibility profile (immediate mode and selection mode); the "
                              "viewport will stay black.")
                   .arg(obtained);
    }
    return QString();
}
