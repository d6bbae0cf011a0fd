// The driver's limits of the window the viewport lies in: the window, and so
// the viewport, never grows past the largest frame the GL driver can make,
// since beyond it the driver can make neither the viewport's frame nor the
// window's composed image, and may crash trying.
#ifndef WINDOWLIMITS_H
#define WINDOWLIMITS_H

class QWidget;

// Reads the driver's limits from the current context, the viewport's, and
// keeps the viewport's window within them from now on, at the device pixel
// ratio of whichever screen it is on. Called from initializeGL, which runs
// again whenever the viewport's context is made again: in another window, or
// in a window made anew.
void limitWindowToDriver(QWidget *viewport);

#endif // WINDOWLIMITS_H
