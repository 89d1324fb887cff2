// SPDX-License-Identifier: MIT
#pragma once

#include <QString>
#include <QtGlobal>

#include <string>
#include <vector>

// Holds back Qt's messages logged on this thread while it lives, for a step whose complaints the
// user should read as one line of ours instead (the platform plugin starting, a plugin read, the
// sound thread starting, the sound system looking for a device). Messages of other threads pass
// on as before. Its handler is the one the program installs over Qt's own, installed once and
// kept: holds on two threads at once never undo each other, and no two handlers can end up
// passing messages to each other.
class HeldMessages {
public:
    struct Message {
        QtMsgType type;
        std::string category;
        QString text;
    };

    // onFatal, when given, is called for a fatal message while holding and must not return
    // (Qt would abort with a trace); without it a fatal message passes on.
    explicit HeldMessages(void (*onFatal)() = nullptr);
    ~HeldMessages();
    HeldMessages(const HeldMessages&) = delete;
    HeldMessages& operator=(const HeldMessages&) = delete;

    // Stops holding; what was held, in order.
    std::vector<Message> take();
    // What is held so far, as one reason: the texts joined by "; ".
    QString joined() const;
    // Stops holding and hands on what was held, as if it had never been held.
    void passOnAll();
    // Hands a message to the handler Qt had before ours, as if it had just been logged.
    static void passOn(const Message& message);

    // Once a failure has been told in one line, what Qt logs later on this thread about it (its
    // audio backend retries a failed connection every few seconds, and says so each time) is
    // dropped; the program's own "eapprox: " lines and fatal messages still go on.
    static void dropLaterOnThisThread(bool drop);

private:
    std::vector<Message> held_;
    HeldMessages* outer_ = nullptr;
    void (*onFatal_)();
    bool holding_ = true;
};
