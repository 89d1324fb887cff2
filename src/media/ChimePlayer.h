// SPDX-License-Identifier: MIT
#pragma once

#include "media/Pcm.h"

#include <QObject>
#include <QString>

#include <memory>

class SoundOutput;

// Lives on the sound thread and does there what the device's commands ask: finds the output,
// hands it the sound and starts or stops it. Whatever the sound system does (a server that never
// answers, a driver that hangs) holds only this thread.
class ChimePlayer : public QObject {
    Q_OBJECT
public:
    ChimePlayer();
    ~ChimePlayer() override;

    // shownName is only for the line that says why there is no sound.
    void open(std::shared_ptr<const Pcm> pcm, const QString& shownName);
    void sound();
    void stop();
    void close();

private:
    bool ensureOutput(const QString& shownName);

    std::unique_ptr<SoundOutput> output_;
    bool open_ = false;
    QString shownName_;
    bool noDeviceReported_ = false;
    bool playFailureReported_ = false;
};
