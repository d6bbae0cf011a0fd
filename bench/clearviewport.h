// A GL viewport that only clears: the yardstick the real viewport's frames
// are measured against.
#ifndef CLEARVIEWPORT_H
#define CLEARVIEWPORT_H

#include <QOpenGLWidget>

class ClearViewport : public QOpenGLWidget
{
public:
    explicit ClearViewport(QWidget *parent = nullptr);

protected:
    void initializeGL() override;
    void paintGL() override;
};

#endif // CLEARVIEWPORT_H
