// SPDX-License-Identifier: MIT
#pragma once

#include <QString>
#include <QtGlobal>

#include <string>
#include <vector>

// Holds back Qt's messages logged on this thread while it lives, for a step whose complaints the
// user should read as one line of ours instead (the platform plugin starting, the sound system
// looking for a device). Messages of other threads pass on as before. The one handler the
// program installs over Qt's own.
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
    // Hands a message to the handler now installed, as if it had just been logged.
    static void passOn(const Message& message);

private:
    std::vector<Message> held_;
    void (*onFatal_)();
    QtMessageHandler previous_ = nullptr;
    bool holding_ = true;
};
