// SPDX-License-Identifier: MIT
#include "media/ChimePlayer.h"

#include "media/OutputPlugin.h"
#include "media/SoundOutput.h"
#include "media/SoundOutputFactory.h"

#include <QDebug>

#include <utility>

ChimePlayer::ChimePlayer() = default;

ChimePlayer::~ChimePlayer() = default;

void ChimePlayer::open(std::shared_ptr<const Pcm> pcm, const QString& shownName)
{
    close();
    if (!ensureOutput(shownName))
        return;
    output_->setSound(std::move(pcm));
    open_ = true;
}

void ChimePlayer::sound()
{
    if (open_)
        output_->play();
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
    std::unique_ptr<SoundOutput> output(factory ? factory->create(this) : nullptr);
    if (output && !output->hasDevice(&reason))
        output.reset();
    if (!output) {
        // Said once: without a device every chime would repeat the same line.
        if (!noDeviceReported_) {
            noDeviceReported_ = true;
            QString text = QStringLiteral("eapprox: no sound device, chime \"%1\" stays silent")
                               .arg(shownName);
            if (!reason.isEmpty())
                text += QStringLiteral(" (%1)").arg(reason.simplified());
            qWarning().noquote() << text;
        }
        return false;
    }
    output_ = std::move(output);
    return true;
}
