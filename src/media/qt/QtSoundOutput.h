// SPDX-License-Identifier: MIT
#pragma once

#include "media/SoundOutput.h"

#include <QObject>

// Declares a sound output and the plugin factory that makes it. The factory is found by its
// interface id, and each output it creates gets the caller's object as its QObject parent, which
// deletes it unless it is deleted earlier.
class QSoundEffect;

// Sound through one reused QSoundEffect, which talks to the sound server directly.
class QtSoundOutput : public QObject, public SoundOutput {
    Q_OBJECT
public:
    explicit QtSoundOutput(QObject* parent);

    bool hasDevice(QString* reason) override;
    void setSource(const QString& path) override;
    void play() override;
    void stop() override;

private:
    QSoundEffect* effect();

    QSoundEffect* effect_ = nullptr;
};

class QtSoundOutputFactory : public QObject, public SoundOutputFactory {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID SoundOutputFactory_iid)
    Q_INTERFACES(SoundOutputFactory)
public:
    SoundOutput* create(QObject* parent) override { return new QtSoundOutput(parent); }
};
