// SPDX-License-Identifier: MIT
#include "media/qt/QtSoundOutput.h"

#include <QAudioDevice>
#include <QList>
#include <QMediaDevices>
#include <QSoundEffect>
#include <QUrl>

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
} // namespace

QtSoundOutput::QtSoundOutput(QObject* parent) : QObject(parent) {}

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

QSoundEffect* QtSoundOutput::effect()
{
    if (!effect_)
        effect_ = new QSoundEffect(this);
    return effect_;
}

void QtSoundOutput::setSource(const QString& path)
{
    effect()->setSource(path.isEmpty() ? QUrl() : QUrl::fromLocalFile(path));
}

void QtSoundOutput::play() { effect()->play(); }

void QtSoundOutput::stop()
{
    if (effect_)
        effect_->stop();
}
