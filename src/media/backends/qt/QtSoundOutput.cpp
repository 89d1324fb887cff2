// SPDX-License-Identifier: MIT
#include "media/backends/qt/QtSoundOutput.h"

#include "forms/runtime/HeldMessages.h"
#include "media/PcmConversion.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSink>
#include <QList>
#include <QMediaDevices>

#include <atomic>
#include <utility>

namespace {
QAudioFormat formatOf(const Pcm& pcm)
{
    QAudioFormat format;
    format.setSampleRate(pcm.rate);
    format.setChannelCount(pcm.channels);
    format.setChannelConfig(QAudioFormat::defaultChannelConfigForChannelCount(pcm.channels));
    format.setSampleFormat(pcm.bits == 8    ? QAudioFormat::UInt8
                           : pcm.bits == 16 ? QAudioFormat::Int16
                                            : QAudioFormat::Int32);
    return format;
}
} // namespace

QtSoundOutput::QtSoundOutput(QObject* parent) : QObject(parent), buffer_(this) {}

QtSoundOutput::~QtSoundOutput() { stop(); }

// Without a sound server Qt's audio backend explains itself over several lines. They are held back
// while looking for an output, so that the user reads one line from us instead; when an output is
// found they are passed on untouched.
bool QtSoundOutput::hasDevice(QString* reason)
{
    HeldMessages hold;
    const bool found = !QMediaDevices::audioOutputs().isEmpty();
    QStringList lines;
    for (const HeldMessages::Message& message : hold.take()) {
        if (found)
            HeldMessages::passOn(message);
        lines << message.text;
    }
    *reason = lines.join(QStringLiteral("; "));
    return found;
}

void QtSoundOutput::setSound(std::shared_ptr<const Pcm> pcm)
{
    stop();
    // The sink takes no packed 24-bit samples.
    if (pcm && pcm->bits == 24)
        pcm = std::make_shared<const Pcm>(PcmConversion::widened24To32(*pcm));
    // The sink and its stream are kept from chime to chime: one made straight after another
    // was deleted sometimes stays silent. Only a sound of another format needs a new one.
    if (sink_ && pcm && sink_->format() != formatOf(*pcm)) {
        delete sink_;
        sink_ = nullptr;
    }
    buffer_.close();
    buffer_.setData(pcm ? pcm->frames : QByteArray());
    pcm_ = std::move(pcm);
}

void QtSoundOutput::play()
{
    if (!pcm_)
        return;
    if (!sink_)
        sink_ = new QAudioSink(formatOf(*pcm_), this);
    sink_->stop();
    buffer_.close();
    buffer_.open(QIODevice::ReadOnly);
    sink_->start(&buffer_);
}

void QtSoundOutput::stop()
{
    if (sink_)
        sink_->stop();
}
