// SPDX-License-Identifier: MIT
#include "media/backends/qt/QtSoundOutput.h"

#include "media/PcmConversion.h"
#include "media/SoundOutputHost.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSink>
#include <QList>
#include <QMediaDevices>
#include <QStringList>

#include <utility>

namespace {
QAudioFormat formatOf(const Pcm& pcm)
{
    QAudioFormat format;
    format.setSampleRate(pcm.rate);
    format.setChannelCount(pcm.channels);
    format.setChannelConfig(QAudioFormat::defaultChannelConfigForChannelCount(pcm.channels));
    format.setSampleFormat(pcm.floating     ? QAudioFormat::Float
                           : pcm.bits == 8  ? QAudioFormat::UInt8
                           : pcm.bits == 16 ? QAudioFormat::Int16
                                            : QAudioFormat::Int32);
    return format;
}
} // namespace

QtSoundOutput::QtSoundOutput(QObject* parent, SoundOutputHost& host)
    : QObject(parent), host_(host), buffer_(this)
{
}

QtSoundOutput::~QtSoundOutput() { stop(); }

// Without a sound server, or without the memory its connection maps, Qt's audio backend
// explains itself over several lines: they are folded into ours.
bool QtSoundOutput::hasDevice(QString* reason)
{
    bool found = false;
    *reason = host_.heldWhile(
        [&found] { return found = !QMediaDevices::audioOutputs().isEmpty(); });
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
    // The sink opens its stream here, on a connection of its own that can fail as the search
    // for a device did not.
    bool ok = false;
    const QString said = host_.heldWhile([this, &ok] {
        if (!sink_)
            sink_ = new QAudioSink(formatOf(*pcm_), this);
        sink_->stop();
        buffer_.close();
        buffer_.open(QIODevice::ReadOnly);
        sink_->start(&buffer_);
        return ok = sink_->error() == QAudio::NoError;
    });
    if (!ok)
        problem_ = said.isEmpty() ? QStringLiteral("the sound device refused it") : said;
}

QString QtSoundOutput::takeProblem() { return std::exchange(problem_, QString()); }

void QtSoundOutput::stop()
{
    if (sink_)
        sink_->stop();
}
