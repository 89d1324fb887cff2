// SPDX-License-Identifier: MIT
#include "media/OutputPlugin.h"

#include <QMutex>

namespace {
// Each window's sound thread may ask for it first.
QMutex lock;
SoundOutputFactory* replaced = nullptr;
} // namespace

void OutputPlugin::replaceFactory(SoundOutputFactory* factory)
{
    const QMutexLocker locked(&lock);
    replaced = factory;
}

SoundOutputFactory* OutputPlugin::factory(QString* problem)
{
    const QMutexLocker locked(&lock);
    if (replaced)
        return replaced;
    return systemFactory(problem);
}
