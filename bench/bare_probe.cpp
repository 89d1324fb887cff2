// SPDX-License-Identifier: MIT
// The least a Qt Widgets program can do to put a window of eapprox's size on the screen: the
// yardstick for eapprox-probe.

#include "Probe.h"

#include <QApplication>
#include <QWidget>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    Probe::ExposeWatcher watcher;
    app.installEventFilter(&watcher);
    QWidget window;
    window.resize(417, 217);
    window.show();
    return QCoreApplication::exec();
}
