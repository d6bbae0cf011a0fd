// A main window on screen with its viewport's first frame drawn.
#ifndef SHOWNWINDOW_H
#define SHOWNWINDOW_H

class MainWindow;
class opengl;

// Shows the window and returns its viewport once a frame has been swapped,
// or nullptr if the window never got exposed or drew nothing.
opengl *showUntilFirstFrame(MainWindow &window);

#endif // SHOWNWINDOW_H
