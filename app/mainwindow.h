// The main window: the form with the viewport and the tool bar's view presets.
#ifndef MAINWINDOW_H
#define MAINWINDOW_H

#include <QMainWindow>

class Ui_MainWindow;

class MainWindow : public QMainWindow
{
    Q_OBJECT

public:
    explicit MainWindow(QWidget *parent = nullptr);
    ~MainWindow() override;

protected:
    void timerEvent(QTimerEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;

private slots:
    void on_action_view_3d_toggled(bool checked);
    void on_action_view_top_toggled(bool checked);

private:
    Ui_MainWindow *ui;
    int timerId;
};

#endif // MAINWINDOW_H
