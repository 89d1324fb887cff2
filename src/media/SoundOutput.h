// SPDX-License-Identifier: MIT
#pragma once

#include "media/Pcm.h"

#include <QObject>
#include <QString>

#include <memory>

// Where a chime's samples go. Every call comes from the sound thread, never from the window's:
// the implementation may block in the sound system as long as it likes. It lives in a plugin
// loaded at the first chime, so that the sound libraries cost the program nothing until then.
class SoundOutput {
public:
    virtual ~SoundOutput() = default;
    // Whether a device can take sound; reason gets what the sound system said when it cannot.
    virtual bool hasDevice(QString* reason) = 0;
    // The sound that play() starts; null lets the last one go.
    virtual void setSound(std::shared_ptr<const Pcm> pcm) = 0;
    // From the beginning, also when it is still sounding.
    virtual void play() = 0;
    virtual void stop() = 0;
    // What kept the last play() from sounding, once; empty when nothing did or nothing is known.
    virtual QString takeProblem() { return {}; }
};
