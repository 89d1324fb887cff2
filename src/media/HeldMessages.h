// SPDX-License-Identifier: MIT
#pragma once

#include <QStringList>
#include <QtGlobal>

#include <atomic>
#include <mutex>
#include <utility>

// Holds what Qt logs on this thread while an instance lives, so that a failure reaches the user
// as one line of ours with Qt's words in it; other threads' messages go on as they come. The
// handler is installed once and stays, passing everything on outside a hold: holds on two
// threads at once never undo each other, and no two handlers can end up passing to each other.
class HeldMessages {
public:
    HeldMessages()
    {
        std::call_once(installed, [] { passOn = qInstallMessageHandler(handler); });
        held = &lines_;
    }
    ~HeldMessages() { held = nullptr; }
    HeldMessages(const HeldMessages&) = delete;
    HeldMessages& operator=(const HeldMessages&) = delete;

    QString joined() const { return lines_.join(QStringLiteral("; ")); }
    // When nothing failed, what was held goes on as if it had never been.
    void passOnAll()
    {
        held = nullptr;
        if (const QtMessageHandler next = passOn.load()) {
            for (const QString& line : std::as_const(lines_))
                next(QtWarningMsg, QMessageLogContext(), line);
        }
        lines_.clear();
    }

private:
    static void handler(QtMsgType type, const QMessageLogContext& context, const QString& message)
    {
        if (held && type != QtFatalMsg) {
            held->append(message);
            return;
        }
        if (const QtMessageHandler next = passOn.load())
            next(type, context, message);
    }

    static inline thread_local QStringList* held = nullptr;
    static inline std::atomic<QtMessageHandler> passOn = nullptr;
    static inline std::once_flag installed;
    QStringList lines_;
};
