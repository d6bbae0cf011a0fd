// The main window's whole shape around a viewport that only clears: the
// clear-only window with the same empty menu bar and the same tool bar, its
// two checkable view actions drawn from the same icons.
#ifndef BAREWINDOW_H
#define BAREWINDOW_H

#include "clearwindow.h"

class BareWindow : public ClearWindow
{
public:
    explicit BareWindow(QWidget *parent = nullptr);
};

#endif // BAREWINDOW_H
