// SPDX-License-Identifier: MIT
#pragma once

#include "media/SoundOutput.h"

#include <QBuffer>
#include <QObject>

class QAudioSink;
class SoundOutputHost;

// Sound through a QAudioSink that reads the chime from memory. Made, used and destroyed on the
// sound thread only.
class QtSoundOutput : public QObject, public SoundOutput {
    Q_OBJECT
public:
    QtSoundOutput(QObject* parent, SoundOutputHost& host);
    ~QtSoundOutput() override;

    bool hasDevice(QString* reason) override;
    void setSound(std::shared_ptr<const Pcm> pcm) override;
    void play() override;
    void stop() override;
    QString takeProblem() override;

private:
    SoundOutputHost& host_;
    std::shared_ptr<const Pcm> pcm_;
    QBuffer buffer_;
    QAudioSink* sink_ = nullptr;
    QString problem_;
};
