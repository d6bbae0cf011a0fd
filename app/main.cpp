#include "glformat.h"
#include "mainwindow.h"

#include <QApplication>

#include <csignal>

int main(int argc, char *argv[])
{
    setApplicationSurfaceDefaults();

    // The console is a side channel: once its reader has gone, writes to it
    // fail and are dropped instead of killing the program with SIGPIPE.
    std::signal(SIGPIPE, SIG_IGN);

    QApplication application(argc, argv);
    MainWindow window;
    window.show();
    return application.exec();
}
