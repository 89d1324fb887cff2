// SPDX-License-Identifier: MIT
#include "forms/runtime/HeldMessages.h"

#include "forms/runtime/MessageOutput.h"

#include <QStringList>

#include <atomic>
#include <mutex>
#include <utility>

namespace {
// The innermost hold on this thread, its list and its fatal callback are switched together; as
// they are per thread, the handler reads them without a lock.
thread_local HeldMessages* holdOnThisThread = nullptr;
thread_local std::vector<HeldMessages::Message>* heldOnThisThread = nullptr;
thread_local void (*fatalOnThisThread)() = nullptr;
thread_local bool droppingOnThisThread = false;
// Read from whichever thread logs meanwhile.
std::atomic<QtMessageHandler> passTo = nullptr;
std::once_flag installed;

void holdingHandler(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    if (type != QtFatalMsg) {
        if (heldOnThisThread) {
            // The category is copied because the context's pointers need not outlast this call; a
            // null one becomes empty.
            heldOnThisThread->push_back({type, context.category ? context.category : "", text});
            return;
        }
        // Reached only when no hold is active, so a held message is kept even while dropping is
        // on.
        if (droppingOnThisThread && !text.startsWith(QLatin1String("eapprox: ")))
            return;
    } else if (heldOnThisThread && fatalOnThisThread) {
        fatalOnThisThread();
    }
    if (const QtMessageHandler next = passTo.load())
        MessageOutput::passQtMessage(next, type, context, text);
}
} // namespace

HeldMessages::HeldMessages(void (*onFatal)()) : outer_(holdOnThisThread), onFatal_(onFatal)
{
    // A second install would return holdingHandler itself as the previous handler, and it would
    // then call itself without end.
    std::call_once(installed, [] { passTo = qInstallMessageHandler(holdingHandler); });
    holdOnThisThread = this;
    heldOnThisThread = &held_;
    fatalOnThisThread = onFatal_;
}

// Messages neither taken nor passed on by now are discarded.
HeldMessages::~HeldMessages() { take(); }

std::vector<HeldMessages::Message> HeldMessages::take()
{
    // A repeated call, such as the destructor's after an explicit take(), must not touch the
    // thread's pointers again.
    if (holding_) {
        holding_ = false;
        if (holdOnThisThread == this) {
            // A hold made inside another gives the thread back to the outer one.
            holdOnThisThread = outer_;
            heldOnThisThread = outer_ ? &outer_->held_ : nullptr;
            fatalOnThisThread = outer_ ? outer_->onFatal_ : nullptr;
        }
    }
    return std::exchange(held_, {});
}

QString HeldMessages::joined() const
{
    QStringList texts;
    for (const Message& message : held_)
        texts << message.text;
    return texts.join(QStringLiteral("; "));
}

void HeldMessages::passOnAll()
{
    // take() ends the hold first; passOn() then goes straight to the earlier handler, so an outer
    // hold does not catch these messages.
    for (const Message& message : take())
        passOn(message);
}

void HeldMessages::passOn(const Message& message)
{
    // Source file, line and function were not kept, so they are passed as null and zero.
    const QMessageLogContext context(nullptr, 0, nullptr, message.category.c_str());
    if (const QtMessageHandler next = passTo.load())
        MessageOutput::passQtMessage(next, message.type, context, message.text);
    else
        qt_message_output(message.type, context, message.text);
}

// The flag belongs to the thread, not to a hold, and stays until it is set again.
void HeldMessages::dropLaterOnThisThread(bool drop) { droppingOnThisThread = drop; }
