// The largest frame the GL driver can make, and a viewport, and the window
// it lies in, that never grow past it: beyond it the driver cannot make the
// viewport's frame or the window's composed image, and may crash trying.
#ifndef SIZECAP_H
#define SIZECAP_H

#include <QObject>
#include <QPointer>
#include <QSize>

class QOpenGLContext;
class QWidget;

// Reads the driver's limits from the current context and keeps the viewport
// and its window within them from now on, at whatever device pixel ratio.
void capSizeToDriverLimits(QWidget *viewport);

// The largest width and height in device pixels that the current context's
// textures, renderbuffers, framebuffers and viewport all allow; a limit the
// driver does not report is left unbounded.
QSize driverFrameLimit(const QOpenGLContext *context);

class SizeCap : public QObject
{
    Q_OBJECT

public:
    SizeCap(QWidget *viewport, QSize deviceLimit);

    void setDeviceLimit(QSize deviceLimit);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void watchWindow();
    void apply();
    void applySoon();

    QWidget *viewport;
    QSize deviceLimit;
    QSize viewportOwnMaximum;
    QPointer<QWidget> window;
    QSize windowOwnMaximum;
    bool applyPending = false;
};

#endif // SIZECAP_H
