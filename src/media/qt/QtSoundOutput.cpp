// SPDX-License-Identifier: MIT
#include "media/qt/QtSoundOutput.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSink>
#include <QList>
#include <QMediaDevices>
#include <QStringList>

#include <atomic>
#include <mutex>
#include <utility>

namespace {
using HeldMessages = QList<std::pair<QtMsgType, QString>>;
// What becomes of Qt's messages on the sound thread: held while an output is looked for or
// started, so that the user reads one line from us instead; dropped once a failure has been
// told, since Qt's audio backend retries a failed connection every few seconds and says so
// each time; passed on untouched otherwise.
thread_local HeldMessages* heldMessages = nullptr;
thread_local bool failureTold = false;
// Read from whichever thread logs meanwhile.
std::atomic<QtMessageHandler> passOn = nullptr;

void soundThreadHandler(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    // The program's own lines, the one that tells the failure among them, always go on.
    if (type != QtFatalMsg && !message.startsWith(QLatin1String("eapprox: "))) {
        if (heldMessages) {
            heldMessages->append({type, message});
            return;
        }
        if (failureTold)
            return;
    }
    if (const QtMessageHandler next = passOn.load())
        next(type, context, message);
}

std::once_flag installed;

// Holds this thread's messages for its lifetime. The handler is installed once and stays, for the
// retries that come later from the sound thread's own event loop; installed once, it can never
// end up passing messages to a handler that passes them back.
class Holding {
public:
    Holding()
    {
        std::call_once(installed, [] { passOn = qInstallMessageHandler(soundThreadHandler); });
        heldMessages = &held_;
    }
    ~Holding() { heldMessages = nullptr; }
    Holding(const Holding&) = delete;
    Holding& operator=(const Holding&) = delete;

    // Ends the hold. On success the messages go on as they came; on failure they become the
    // reason of the one line, and what the backend says later about the same failure is dropped.
    QString release(bool ok)
    {
        heldMessages = nullptr;
        failureTold = !ok;
        QStringList lines;
        const QtMessageHandler next = passOn.load();
        for (const auto& [type, message] : std::as_const(held_)) {
            if (ok && next)
                next(type, QMessageLogContext(), message);
            lines << message;
        }
        return lines.join(QStringLiteral("; "));
    }

private:
    HeldMessages held_;
};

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

// Without a sound server, or without the memory its connection maps, Qt's audio backend
// explains itself over several lines: they are folded into ours.
bool QtSoundOutput::hasDevice(QString* reason)
{
    Holding holding;
    const bool found = !QMediaDevices::audioOutputs().isEmpty();
    *reason = holding.release(found);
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
    // The sink opens its stream here, on a connection of its own that can fail as the search
    // for a device did not.
    Holding holding;
    if (!sink_)
        sink_ = new QAudioSink(formatOf(*pcm_), this);
    sink_->stop();
    buffer_.close();
    buffer_.open(QIODevice::ReadOnly);
    sink_->start(&buffer_);
    const bool ok = sink_->error() == QAudio::NoError;
    const QString said = holding.release(ok);
    if (!ok)
        problem_ = said.isEmpty() ? QStringLiteral("the sound device refused it") : said;
}

QString QtSoundOutput::takeProblem() { return std::exchange(problem_, QString()); }

void QtSoundOutput::stop()
{
    if (sink_)
        sink_->stop();
}
