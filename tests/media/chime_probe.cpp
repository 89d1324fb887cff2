// SPDX-License-Identifier: MIT
//
// Opens and sounds one chime as the program does, from wherever this file has been copied to,
// then says on stdout which chime file and which output plugin were taken:
//   chime <path or nothing>
//   plugin <path or nothing>
// The program's own lines go to stderr as usual.

#include "media/SoundDevice.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QThread>

#include <cstdio>

namespace {
// The output plugin this process has mapped, found the way the loader left it.
QString mappedPlugin()
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    if (!maps.open(QIODevice::ReadOnly))
        return {};
    for (const QByteArray& line : maps.readAll().split('\n')) {
        const qsizetype at = line.indexOf('/');
        if (at >= 0 && line.endsWith("/" EAPPROX_SOUND_PLUGIN))
            return QFile::decodeName(line.mid(at));
    }
    return {};
}
} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    SoundDevice device;
    device.open(QStringLiteral("pinpon.wav"));
    device.sound();
    // The plugin is loaded on the sound thread; a moment is plenty where no server answers.
    QElapsedTimer waited;
    waited.start();
    while (mappedPlugin().isEmpty() && waited.elapsed() < 1500)
        QThread::msleep(20);
    std::printf("chime %s\nplugin %s\n", qPrintable(device.openFile()), qPrintable(mappedPlugin()));
    return 0;
}
