// SPDX-License-Identifier: MIT
#include "media/backends/winmm/WinmmSoundOutputFactory.h"

#include "media/backends/winmm/WinmmSoundOutput.h"

// The output owns no Qt object, so it needs no parent: the sound thread's player owns it. winmm
// logs nothing through Qt, so there is nothing to ask the host to hold.
SoundOutput* WinmmSoundOutputFactory::create(QObject*, SoundOutputHost&)
{
    return new WinmmSoundOutput;
}
