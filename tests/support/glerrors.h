// The GL error flags, read until GL has none left to report.
#ifndef GLERRORS_H
#define GLERRORS_H

#include <QStringList>

class QOpenGLWidget;

// Drains the current context's errors, as "0x0502" each.
QStringList drainGlErrors();

// The same for the widget's own context, made current for the purpose.
QStringList drainGlErrors(QOpenGLWidget *widget);

#endif // GLERRORS_H
