// SPDX-License-Identifier: MIT
#include "media/SoundThread.h"

#include "media/ChimePlayer.h"

#include <QDeadlineTimer>
#include <QList>
#include <QMetaObject>
#include <QMutex>
#include <QThread>

#include <utility>

namespace {
// A healthy thread is done well within this; one stuck in the sound system may never be.
constexpr int FinishGraceMs = 100;

// Threads that did not finish in time. A QThread may not be destroyed while it runs, so these
// stay until the process ends, which takes them with it.
QMutex abandonedLock;
QList<QThread*> abandoned;
} // namespace

SoundThread::SoundThread() : thread_(new QThread), player_(new ChimePlayer)
{
    thread_->setObjectName(QStringLiteral("eapprox sound"));
    player_->moveToThread(thread_);
    // The output is made and unmade on the thread that uses it.
    QObject::connect(thread_, &QThread::finished, player_, &QObject::deleteLater);
    thread_->start();
}

SoundThread::~SoundThread()
{
    thread_->quit();
    if (thread_->wait(QDeadlineTimer(FinishGraceMs))) {
        delete thread_;
        return;
    }
    const QMutexLocker locked(&abandonedLock);
    abandoned << thread_;
}

void SoundThread::open(std::shared_ptr<const Pcm> pcm, const QString& shownName)
{
    QMetaObject::invokeMethod(
        player_,
        [player = player_, pcm = std::move(pcm), shownName] { player->open(pcm, shownName); },
        Qt::QueuedConnection);
}

void SoundThread::sound()
{
    QMetaObject::invokeMethod(player_, &ChimePlayer::sound, Qt::QueuedConnection);
}

void SoundThread::stop()
{
    QMetaObject::invokeMethod(player_, &ChimePlayer::stop, Qt::QueuedConnection);
}

void SoundThread::close()
{
    QMetaObject::invokeMethod(player_, &ChimePlayer::close, Qt::QueuedConnection);
}
