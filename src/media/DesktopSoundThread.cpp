// SPDX-License-Identifier: MIT
// The sound thread on the desktop systems (linux, windows), a thread of its own: SoundThread's
// making, ending and calls.
#include "media/SoundThread.h"

#include "media/ChimePlayer.h"
#include "forms/runtime/HeldMessages.h"

#include "forms/runtime/Platform.h"

#include <QDeadlineTimer>
#include <QList>
#include <QMetaObject>
#include <QMutex>
#include <QThread>

#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <utility>

namespace {
// A healthy thread is done well within this; one stuck in the sound system may never be.
constexpr int FinishGraceMs = 100;
// The thread runs an event loop and the sound library's calls, none of them deep: a small stack
// spares the address space that the default (the process's stack limit, 8 MiB) would map.
constexpr uint StackSize = 1024 * 1024;

// Threads that did not finish in time. A QThread may not be destroyed while it runs, so these
// stay until the process ends, which takes them with it.
QMutex abandonedLock;
QList<QThread*> abandoned;

// A thread stuck in the sound system holds the sound library's locks, and that library's own
// clean-up at exit waits for them: up to half a minute for a server that never answers. Once
// the program's run is over nothing of it is left to tidy (it writes no files), so its end
// skips the exit handlers registered before this one, the sound library's among them.
void endWithoutWaitingForSound()
{
    if (const std::optional<int> status = Platform::finalStatus()) {
        std::fflush(nullptr);
        std::_Exit(*status);
    }
}
} // namespace

SoundThread::SoundThread() : thread_(new QThread), player_(new ChimePlayer)
{
    thread_->setObjectName(QStringLiteral("eapprox sound"));
    player_->moveToThread(thread_);
    // The output is made and unmade on the thread that uses it.
    QObject::connect(thread_, &QThread::finished, player_, &QObject::deleteLater);
    thread_->setStackSize(StackSize);
    {
        // What Qt says when it cannot start the thread goes into the one line that tells it.
        HeldMessages held;
        thread_->start();
        if (thread_->isRunning())
            held.passOnAll();
        else
            startProblem_ = held.joined();
    }
    if (!thread_->isRunning()) {
        // Out of threads or of address space: nothing will ever run the player.
        if (startProblem_.isEmpty())
            startProblem_ = QStringLiteral("the thread did not start");
        delete player_;
        player_ = nullptr;
    }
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
    static std::once_flag registered;
    std::call_once(registered, [] { std::atexit(endWithoutWaitingForSound); });
}

void SoundThread::open(std::shared_ptr<const Pcm> pcm, const QString& shownName)
{
    if (!player_)
        return;
    QMetaObject::invokeMethod(
        player_,
        [player = player_, pcm = std::move(pcm), shownName] { player->open(pcm, shownName); },
        Qt::QueuedConnection);
}

void SoundThread::sound()
{
    if (!player_)
        return;
    QMetaObject::invokeMethod(player_, &ChimePlayer::sound, Qt::QueuedConnection);
}

void SoundThread::stop()
{
    if (!player_)
        return;
    QMetaObject::invokeMethod(player_, &ChimePlayer::stop, Qt::QueuedConnection);
}

void SoundThread::close()
{
    if (!player_)
        return;
    QMetaObject::invokeMethod(player_, &ChimePlayer::close, Qt::QueuedConnection);
}
