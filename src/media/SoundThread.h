// SPDX-License-Identifier: MIT
#pragma once

#include "media/Pcm.h"

#include <QString>

#include <memory>

class ChimePlayer;
class QThread;

// The thread that talks to the sound system, and the only one that does. The window's thread
// only posts to it: every call here returns at once, whatever the sound system is doing.
class SoundThread {
public:
    SoundThread();
    // Asks the thread to finish and gives it a moment to close its output cleanly; a thread held
    // by the sound system is left behind rather than waited for.
    ~SoundThread();
    SoundThread(const SoundThread&) = delete;
    SoundThread& operator=(const SoundThread&) = delete;

    // Whether the thread started; without it every call below does nothing.
    bool isRunning() const;
    // What kept it from starting.
    QString startProblem() const;

    void open(std::shared_ptr<const Pcm> pcm, const QString& shownName);
    void sound();
    void stop();
    void close();

private:
    QThread* thread_;
    ChimePlayer* player_;
    QString startProblem_;
};
