// SPDX-License-Identifier: MIT
#include "media/qt/QtSoundOutputFactory.h"

#include "media/qt/QtSoundOutput.h"

// The output belongs to parent, which deletes it as a QObject child.
SoundOutput* QtSoundOutputFactory::create(QObject* parent) { return new QtSoundOutput(parent); }
