// SPDX-License-Identifier: MIT
#include "media/backends/winmm/WinmmSoundOutputFactory.h"

#include "media/backends/winmm/WinmmSoundOutput.h"

// The output owns no Qt object, so it needs no parent: the sound thread's player owns it.
SoundOutput* WinmmSoundOutputFactory::create(QObject*) { return new WinmmSoundOutput; }
