// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

class SoundOutputFactory;

// The sound output plugin, asked for at the first chime, on the sound thread: looked for in the
// program's own folders, or linked in where the system loads no plugin files. Only a plugin of
// this very build is taken.
namespace OutputPlugin {
// The factory, or null with why there is none in *problem.
SoundOutputFactory* factory(QString* problem);
// An output of the host's own in place of the plugin (one linked in, or one that watches its
// calls), from the next chime on; null goes back to the plugin. The program sets none.
void replaceFactory(SoundOutputFactory* factory);

// The system's own factory, asked by factory() under its lock: each system's file defines it
// (the list in CMakeLists.txt).
SoundOutputFactory* systemFactory(QString* problem);
} // namespace OutputPlugin
