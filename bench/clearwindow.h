// The smallest window shaped like the main window: central widget, grid
// layout with the same margins, and a viewport that only clears.
#ifndef CLEARWINDOW_H
#define CLEARWINDOW_H

#include <QMainWindow>

class ClearViewport;

class ClearWindow : public QMainWindow
{
public:
    explicit ClearWindow(QWidget *parent = nullptr);

    ClearViewport *viewport() const
    {
        return view;
    }

private:
    ClearViewport *view;
};

#endif // CLEARWINDOW_H
