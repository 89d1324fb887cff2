// SPDX-License-Identifier: MIT
#pragma once

#include <QObject>
#include <QString>

// Where a chime's samples go. The implementation on Qt Multimedia lives in a plugin that is
// loaded at the first chime, so that the sound libraries (and the sound server's client) cost
// the program nothing until a chime is asked for.
class SoundOutput {
public:
    virtual ~SoundOutput() = default;
    // Whether a device can take sound; reason gets what the sound system said when it cannot,
    // as it said it.
    virtual bool hasDevice(QString* reason) = 0;
    virtual void setSource(const QString& path) = 0; // an empty path lets the sample go
    virtual void play() = 0;
    virtual void stop() = 0;
};

class SoundOutputFactory {
public:
    virtual ~SoundOutputFactory() = default;
    virtual SoundOutput* create(QObject* parent) = 0;
};

#define SoundOutputFactory_iid "io.github.eapprox.SoundOutputFactory/1"
Q_DECLARE_INTERFACE(SoundOutputFactory, SoundOutputFactory_iid)
