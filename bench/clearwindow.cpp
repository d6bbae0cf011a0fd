/*
 * Builds the whole widget tree in the constructor; Qt's parent ownership frees it.
 */
#include "clearwindow.h"

#include "clearviewport.h"

#include <QGridLayout>

ClearWindow::ClearWindow(QWidget *parent) : QMainWindow(parent)
{
    setWindowTitle(QStringLiteral("Quelmar Baseline"));
    resize(1515, 769);
    auto *central = new QWidget(this);
    auto *layout = new QGridLayout(central);
    layout->setSpacing(6);
    // With these margins a 1515 x 769 window leaves the viewport 1493 x 747.
    layout->setContentsMargins(11, 11, 11, 11);
    view = new ClearViewport(central);
    view->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    layout->addWidget(view, 0, 0, 1, 1);
    setCentralWidget(central);
}
