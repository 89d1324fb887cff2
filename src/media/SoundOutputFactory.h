// SPDX-License-Identifier: MIT
#pragma once

#include <QObject>

class SoundOutput;
class SoundOutputHost;

// The output plugin's entry: makes the outputs, one per sound thread. The host outlives them.
class SoundOutputFactory {
public:
    virtual ~SoundOutputFactory() = default;
    virtual SoundOutput* create(QObject* parent, SoundOutputHost& host) = 0;
};

// The version is part of the interface's name, so that a plugin of another build is told by its
// metadata alone, before any of its code is loaded.
#define SoundOutputFactory_iid "io.github.eapprox.SoundOutputFactory/" EAPPROX_PLUGIN_VERSION
Q_DECLARE_INTERFACE(SoundOutputFactory, SoundOutputFactory_iid)
