// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

#include <functional>

// What the program lends each sound output it makes. An output plugin keeps no state of the
// program's own: the one handler of Qt's messages in the process is the program's, and the
// plugin asks it through this.
class SoundOutputHost {
public:
    virtual ~SoundOutputHost() = default;
    // Runs step with Qt's messages of this thread held back, and returns what they said, joined
    // by "; ". When step succeeds (returns true) they go on as they came. When it fails they are
    // the reason of the output's one line, and what Qt says later on this thread about the same
    // failure (its audio backend retries a failed connection every few seconds, and says so
    // each time) is dropped until a step succeeds.
    virtual QString heldWhile(const std::function<bool()>& step) = 0;
};
