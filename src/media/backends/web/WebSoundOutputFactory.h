// SPDX-License-Identifier: MIT
#pragma once

#include "media/SoundOutputFactory.h"

#include <QObject>

// The static plugin's entry: makes WebSoundOutputs.
class WebSoundOutputFactory : public QObject, public SoundOutputFactory {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID SoundOutputFactory_iid)
    Q_INTERFACES(SoundOutputFactory)
public:
    SoundOutput* create(QObject* parent) override;
};
