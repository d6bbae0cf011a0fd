/*
 * Waits in two stages, for exposure and then for a frameSwapped signal, and returns the viewport
 * only if both arrive within their default limits.
 */
#include "shownwindow.h"

#include "mainwindow.h"
#include "opengl.h"

#include <QSignalSpy>
#include <QTest>

opengl *showUntilFirstFrame(MainWindow &window)
{
    window.show();
    if (!QTest::qWaitForWindowExposed(&window)) {
        return nullptr;
    }
    auto *view = window.findChild<opengl *>(QStringLiteral("openGLWidget"));
    if (view == nullptr) {
        return nullptr;
    }
    QSignalSpy frames(view, &QOpenGLWidget::frameSwapped);
    return frames.wait() ? view : nullptr;
}
