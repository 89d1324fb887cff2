// SPDX-License-Identifier: MIT
#include "media/backends/web/WebSoundOutputFactory.h"

#include "media/backends/web/WebSoundOutput.h"

// The page's output holds no messages of Qt's: it says its one line on the console itself.
SoundOutput* WebSoundOutputFactory::create(QObject* parent, SoundOutputHost&)
{
    return new WebSoundOutput(parent);
}
