#include "desktopidentity.h"

#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QWindow>

namespace {

const QString applicationId = QStringLiteral("org.quelmar.CadCam");

// An icon theme may draw the program its own way. Looking the name up and
// drawing a theme's scalable icon at the window manager's sizes took about
// a twentieth of the start-up, so it waits until the first window is on the
// screen: the repaint of an exposed window runs before the call queued here.
class ThemeIconAfterFirstFrame : public QObject
{
public:
    explicit ThemeIconAfterFirstFrame(QObject *parent) : QObject(parent)
    {
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Expose && watched->isWindowType() &&
            static_cast<QWindow *>(watched)->isExposed()) {
            QCoreApplication::instance()->removeEventFilter(this);
            QMetaObject::invokeMethod(
                this,
                [this] {
                    if (QIcon::hasThemeIcon(applicationId)) {
                        QGuiApplication::setWindowIcon(QIcon::fromTheme(applicationId));
                    }
                    deleteLater();
                },
                Qt::QueuedConnection);
        }
        return false;
    }
};

} // namespace

void applyDesktopIdentity()
{
    // Wayland compositors match a window to its launcher, name and icon by
    // this, the desktop entry's file name; X11's WM_CLASS stays the
    // executable's name, which the entry's StartupWMClass names.
    QGuiApplication::setDesktopFileName(applicationId);
    // For window managers and task bars that do not read desktop entries:
    // the program's drawing, drawn at build time at each size the window
    // hands them, so that the start draws nothing for it. Each file holds
    // the raw pixels of one size, which names it.
    QIcon drawn;
    const QDir sizes(QStringLiteral(":/application"));
    for (const QFileInfo &size : sizes.entryInfoList(QDir::Files)) {
        QFile file(size.filePath());
        const int extent = size.completeBaseName().toInt();
        if (!file.open(QIODevice::ReadOnly) || file.size() != qint64(extent) * extent * 4) {
            continue;
        }
        const QByteArray pixels = file.readAll();
        drawn.addPixmap(
            QPixmap::fromImage(QImage(reinterpret_cast<const uchar *>(pixels.constData()), extent,
                                      extent, QImage::Format_RGBA8888_Premultiplied)));
    }
    QGuiApplication::setWindowIcon(drawn);
    auto *application = QCoreApplication::instance();
    application->installEventFilter(new ThemeIconAfterFirstFrame(application));
}
