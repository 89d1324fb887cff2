// SPDX-License-Identifier: MIT
#include "media/backends/winmm/WinmmSoundOutput.h"

#include <QDebug>

#include <string>
#include <utility>

// Plays chimes through a WaveOut device that borrows the samples held by pcm_. Setting a sound
// clears the device before the old samples are let go, and pcm_ takes the new ones only once the
// device has accepted them. So pcm_ is null after a refusal or a null sound, and playing then does
// nothing.
bool WinmmSoundOutput::hasDevice(QString* reason)
{
    std::string why;
    const bool found = WaveOut::deviceAvailable(&why);
    *reason = QString::fromStdString(why);
    return found;
}

void WinmmSoundOutput::setSound(std::shared_ptr<const Pcm> pcm)
{
    out_.clear();
    pcm_.reset();
    if (!pcm)
        return;
    const WaveOut::Format format{pcm->rate, pcm->channels, pcm->bits, pcm->floating};
    std::string problem;
    if (!out_.setSound(format, pcm->frames.constData(), std::size_t(pcm->frames.size()),
                       &problem)) {
        // The chime stays silent, as it does without a device; the window goes on.
        if (!(format == refused_))
            qWarning().noquote() << QStringLiteral(
                                        "eapprox: the sound device does not take %1 Hz, %2 "
                                        "channel(s), %3 bits: chime stays silent (%4)")
                                        .arg(format.rate)
                                        .arg(format.channels)
                                        .arg(format.bits)
                                        .arg(QString::fromStdString(problem));
        // A second refusal in a row of the same rate, channels, bits and sample kind is then not
        // logged again.
        refused_ = format;
        return;
    }
    pcm_ = std::move(pcm);
}

void WinmmSoundOutput::play()
{
    if (pcm_)
        out_.play();
}

void WinmmSoundOutput::stop() { out_.stop(); }
