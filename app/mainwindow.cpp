#include "mainwindow.h"

#include "ui_mainwindow.h"
#include "variables.h"

namespace {
constexpr int windowTimerIntervalMs = 100;
}

MainWindow::MainWindow(QWidget *parent) : QMainWindow(parent), ui(new Ui_MainWindow), timerId(0)
{
    ui->setupUi(this);
    timerId = startTimer(windowTimerIntervalMs);
}

MainWindow::~MainWindow()
{
    killTimer(timerId);
    delete ui;
}

void MainWindow::timerEvent(QTimerEvent *)
{
    // The window's periodic tick has no work of its own.
}

void MainWindow::keyPressEvent(QKeyEvent *)
{
    // Keys are accepted and dropped: the program has no keyboard commands.
}

void MainWindow::keyReleaseEvent(QKeyEvent *)
{
}

void MainWindow::on_action_view_3d_toggled(bool checked)
{
    if (!checked) {
        return;
    }
    ui->action_view_top->setChecked(false);
    gl_rotate_x = -70;
    gl_rotate_y = 0;
    gl_rotate_z = 30;
}

void MainWindow::on_action_view_top_toggled(bool checked)
{
    if (!checked) {
        return;
    }
    ui->action_view_3d->setChecked(false);
    gl_rotate_x = 0;
    gl_rotate_y = 0;
    gl_rotate_z = 0;
}
