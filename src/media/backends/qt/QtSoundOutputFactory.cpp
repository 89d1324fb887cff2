// SPDX-License-Identifier: MIT
#include "media/backends/qt/QtSoundOutputFactory.h"

#include "media/backends/qt/QtSoundOutput.h"

// Hands out a new output owned by parent; host is kept by reference and must outlive it.
SoundOutput* QtSoundOutputFactory::create(QObject* parent, SoundOutputHost& host)
{
    return new QtSoundOutput(parent, host);
}
