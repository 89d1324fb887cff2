// SPDX-License-Identifier: MIT
#include "forms/runtime/HeldMessages.h"

#include <atomic>
#include <utility>

namespace {
thread_local HeldMessages* holdOnThisThread = nullptr;
thread_local std::vector<HeldMessages::Message>* heldOnThisThread = nullptr;
thread_local void (*fatalOnThisThread)() = nullptr;
// Read from whichever thread logs meanwhile.
std::atomic<QtMessageHandler> passTo = nullptr;

void holdingHandler(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    if (heldOnThisThread) {
        if (type != QtFatalMsg) {
            heldOnThisThread->push_back({type, context.category ? context.category : "", text});
            return;
        }
        if (fatalOnThisThread)
            fatalOnThisThread();
    }
    if (const QtMessageHandler next = passTo.load())
        next(type, context, text);
}
} // namespace

HeldMessages::HeldMessages(void (*onFatal)()) : onFatal_(onFatal)
{
    holdOnThisThread = this;
    heldOnThisThread = &held_;
    fatalOnThisThread = onFatal_;
    previous_ = qInstallMessageHandler(holdingHandler);
    if (previous_ != holdingHandler)
        passTo = previous_;
}

HeldMessages::~HeldMessages() { take(); }

std::vector<HeldMessages::Message> HeldMessages::take()
{
    if (holding_) {
        holding_ = false;
        if (holdOnThisThread == this) {
            holdOnThisThread = nullptr;
            heldOnThisThread = nullptr;
            fatalOnThisThread = nullptr;
        }
        if (previous_ != holdingHandler)
            qInstallMessageHandler(previous_);
    }
    return std::exchange(held_, {});
}

void HeldMessages::passOn(const Message& message)
{
    const QMessageLogContext context(nullptr, 0, nullptr, message.category.c_str());
    qt_message_output(message.type, context, message.text);
}
