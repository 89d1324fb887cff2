# SPDX-License-Identifier: MIT
# The media layer in the browser: no threads (the player runs on the window's thread, where
# Web Audio never blocks) and no plugin files (the sound output is linked in, a static plugin).
set(EAPPROX_SYSTEM_REPLACES OutputPlugin.cpp SoundThread.cpp)
set(EAPPROX_SYSTEM_SOURCES OutputPlugin.cpp SoundThread.cpp)
