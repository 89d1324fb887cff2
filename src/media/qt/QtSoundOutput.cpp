// SPDX-License-Identifier: MIT
#include "media/qt/QtSoundOutput.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSink>
#include <QList>
#include <QMediaDevices>

#include <atomic>
#include <utility>

namespace {
using HeldMessages = QList<std::pair<QtMsgType, QString>>;
thread_local HeldMessages* heldMessages = nullptr;
// Read from whichever thread logs meanwhile.
std::atomic<QtMessageHandler> passOn = nullptr;

void holdingHandler(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (heldMessages && type != QtFatalMsg) {
        heldMessages->append({type, message});
        return;
    }
    if (const QtMessageHandler next = passOn.load())
        next(type, context, message);
}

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

QtSoundOutput::QtSoundOutput(QObject* parent) : QObject(parent), buffer_(this) {}

QtSoundOutput::~QtSoundOutput() { stop(); }

// Without a sound server Qt's audio backend explains itself over several lines. They are held back
// while looking for an output, so that the user reads one line from us instead; when an output is
// found they are passed on untouched.
bool QtSoundOutput::hasDevice(QString* reason)
{
    HeldMessages held;
    heldMessages = &held;
    passOn = qInstallMessageHandler(holdingHandler);
    const bool found = !QMediaDevices::audioOutputs().isEmpty();
    const QtMessageHandler next = passOn.load();
    qInstallMessageHandler(next);
    heldMessages = nullptr;
    QStringList lines;
    for (const auto& [type, message] : std::as_const(held)) {
        if (found && next)
            next(type, QMessageLogContext(), message);
        lines << message;
    }
    *reason = lines.join(QStringLiteral("; "));
    return found;
}

void QtSoundOutput::setSound(std::shared_ptr<const Pcm> pcm)
{
    stop();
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
