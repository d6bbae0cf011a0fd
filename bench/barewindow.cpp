#include "barewindow.h"

#include <QAction>
#include <QIcon>
#include <QMenuBar>
#include <QToolBar>

BareWindow::BareWindow(QWidget *parent) : ClearWindow(parent)
{
    setWindowTitle(QStringLiteral("Quelmar Bare"));
    setWindowModality(Qt::ApplicationModal);

    auto *menus = new QMenuBar(this);
    menus->setGeometry(0, 0, 1515, 20);
    // As the form holds it: an empty menu bar would shrink to nothing and
    // leave the viewport taller than the program's.
    menus->setMinimumSize(0, 20);
    menus->setNativeMenuBar(false);
    setMenuBar(menus);

    auto *tools = new QToolBar(this);
    tools->setWindowTitle(QStringLiteral("toolBar"));
    addToolBar(Qt::TopToolBarArea, tools);
    for (const QString &view : {QStringLiteral("3d"), QStringLiteral("top")}) {
        auto *action = new QAction(this);
        action->setCheckable(true);
        action->setIcon(QIcon(QStringLiteral(":/icons/%1.svg").arg(view)));
        action->setText(QStringLiteral("view_") + view);
        tools->addAction(action);
    }
}
