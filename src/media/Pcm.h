// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>

// A chime as the sound thread plays it: whole frames of interleaved samples, read once from the
// file that was checked, so that what is checked and what is played are the same bytes.
struct Pcm {
    int rate = 0;
    int channels = 0;
    // 8 (unsigned), 16, 24 (packed) or 32 (signed), as the file holds them; an output that
    // cannot take them converts (PcmConversion.h).
    int bits = 0;
    // 32-bit IEEE floating point samples rather than integers.
    bool floating = false;
    QByteArray frames;

    int frameSize() const { return channels * bits / 8; }
};
