// SPDX-License-Identifier: MIT
#include "media/ProgramSoundOutputHost.h"

#include "forms/runtime/HeldMessages.h"

ProgramSoundOutputHost& ProgramSoundOutputHost::instance()
{
    static ProgramSoundOutputHost host;
    return host;
}

QString ProgramSoundOutputHost::heldWhile(const std::function<bool()>& step)
{
    HeldMessages hold;
    const bool ok = step();
    // Copied before passOnAll() empties the held lines, so the text comes back after a success
    // too: a non-empty result does not mean failure.
    const QString said = hold.joined();
    HeldMessages::dropLaterOnThisThread(!ok);
    if (ok)
        hold.passOnAll();
    else
        hold.take();
    return said;
}
