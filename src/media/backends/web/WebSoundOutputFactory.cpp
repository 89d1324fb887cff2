// SPDX-License-Identifier: MIT
#include "media/backends/web/WebSoundOutputFactory.h"

#include "media/backends/web/WebSoundOutput.h"

// Hands out a new output, which its QObject parent deletes when one is given.
SoundOutput* WebSoundOutputFactory::create(QObject* parent) { return new WebSoundOutput(parent); }
