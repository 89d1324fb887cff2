// SPDX-License-Identifier: MIT
#pragma once

#include "media/SoundOutput.h"

#include <QObject>
#include <QString>

#include <emscripten/val.h>

#include <memory>

// A chime through the page's Web Audio: the WAVE bytes decoded by the browser into an audio
// buffer, played by a buffer source into the one audio context the page shares. Nothing here
// waits: the decoding answers through its promise, and a chime asked for meanwhile starts when
// it is done. The context is made at the first chime, which the user's own click has asked
// for, so the page never sounds before the user has acted.
class WebSoundOutput : public QObject, public SoundOutput {
    Q_OBJECT
public:
    explicit WebSoundOutput(QObject* parent = nullptr);
    ~WebSoundOutput() override;

    bool hasDevice(QString* reason) override;
    void setSound(std::shared_ptr<const Pcm> pcm) override;
    void play() override;
    void stop() override;
    QString takeProblem() override;

    // The decoding's promise, fulfilled or rejected, for the sound of that token.
    static void decoded(int token, emscripten::val buffer);
    static void notDecoded(int token, emscripten::val error);

private:
    void start();
    void forget();

    emscripten::val context_;
    emscripten::val buffer_;
    emscripten::val source_;
    int token_ = 0;
    bool playWhenDecoded_ = false;
    QString problem_;
};
