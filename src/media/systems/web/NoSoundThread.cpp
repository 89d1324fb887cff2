// SPDX-License-Identifier: MIT
// The sound thread in the browser, which has none: SoundThread's making, ending and calls.
#include "media/SoundThread.h"

#include "media/ChimePlayer.h"

#include <QThread>

#include <utility>

// The browser build has no threads: the player lives on the window's thread and is called
// directly. Web Audio takes every call at once and does its work (decoding, playing) on the
// browser's side, so nothing here can hold the window; and the chime is asked for before
// whatever the handler does next (the exit question after the exit chime).
SoundThread::SoundThread() : thread_(nullptr), player_(new ChimePlayer) {}

SoundThread::~SoundThread()
{
    delete player_;
    delete thread_;
}

void SoundThread::open(std::shared_ptr<const Pcm> pcm, const QString& shownName)
{
    player_->open(std::move(pcm), shownName);
}

void SoundThread::sound() { player_->sound(); }

void SoundThread::stop() { player_->stop(); }

void SoundThread::close() { player_->close(); }
