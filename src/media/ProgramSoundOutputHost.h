// SPDX-License-Identifier: MIT
#pragma once

#include "media/SoundOutputHost.h"

// The program's side of SoundOutputHost, on the message handler of HeldMessages.
class ProgramSoundOutputHost final : public SoundOutputHost {
public:
    static ProgramSoundOutputHost& instance();

    QString heldWhile(const std::function<bool()>& step) override;
};
