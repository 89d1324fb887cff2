// SPDX-License-Identifier: MIT
#include "media/ChimePlayer.h"

#include "media/OutputPlugin.h"
#include "media/ProgramSoundOutputHost.h"
#include "media/SoundOutput.h"
#include "media/SoundOutputFactory.h"

#include <QDebug>
#include <QStringList>

// Whether the C library has POSIX's resource limits, not which system it is built for.
#if __has_include(<sys/resource.h>)
#include <sys/resource.h>
#define EAPPROX_HAVE_RLIMIT 1
#endif

#include <utility>

namespace {
// The sound library maps its connection's memory pools at the first chime, several hundred MiB of
// address space: under a limit that leaves too little it fails, and says little about why.
QString addressSpaceLimit()
{
#ifdef EAPPROX_HAVE_RLIMIT
    struct rlimit limit;
    if (::getrlimit(RLIMIT_AS, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY)
        return QStringLiteral("address space limited to %1 MiB")
            .arg(quint64(limit.rlim_cur) / (1024 * 1024));
#endif
    return {};
}

// The reasons of a line, with the limit when there is one.
QString reasons(const QString& said)
{
    QStringList why;
    if (!said.isEmpty())
        why << said.simplified();
    if (const QString limit = addressSpaceLimit(); !limit.isEmpty())
        why << limit;
    return why.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(why.join(QStringLiteral("; ")));
}
} // namespace

ChimePlayer::ChimePlayer() = default;

ChimePlayer::~ChimePlayer() = default;

void ChimePlayer::open(std::shared_ptr<const Pcm> pcm, const QString& shownName)
{
    close();
    if (!ensureOutput(shownName))
        return;
    output_->setSound(std::move(pcm));
    shownName_ = shownName;
    open_ = true;
}

void ChimePlayer::sound()
{
    if (!open_)
        return;
    output_->play();
    const QString problem = output_->takeProblem();
    // Said once, like a missing device: a failing device fails every chime the same way.
    if (!problem.isEmpty() && !playFailureReported_) {
        playFailureReported_ = true;
        qWarning().noquote()
            << QStringLiteral("eapprox: the sound device failed, chime \"%1\" stays silent%2")
                   .arg(shownName_, reasons(problem));
    }
}

void ChimePlayer::stop()
{
    if (output_)
        output_->stop();
}

void ChimePlayer::close()
{
    if (!open_)
        return;
    output_->stop();
    // Lets the sound go rather than keep one that is no longer wanted.
    output_->setSound(nullptr);
    open_ = false;
}

bool ChimePlayer::ensureOutput(const QString& shownName)
{
    if (output_)
        return true;
    QString reason;
    SoundOutputFactory* factory = OutputPlugin::factory(&reason);
    std::unique_ptr<SoundOutput> output(factory ? factory->create(this, ProgramSoundOutputHost::instance()) : nullptr);
    if (output && !output->hasDevice(&reason))
        output.reset();
    if (!output) {
        // Said once: without a device every chime would repeat the same line.
        if (!noDeviceReported_) {
            noDeviceReported_ = true;
            QString text = QStringLiteral("eapprox: no sound device, chime \"%1\" stays silent")
                               .arg(shownName);
            text += reasons(reason);
            qWarning().noquote() << text;
        }
        return false;
    }
    output_ = std::move(output);
    return true;
}
