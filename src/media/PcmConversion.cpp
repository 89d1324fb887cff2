// SPDX-License-Identifier: MIT
#include "media/PcmConversion.h"

Pcm PcmConversion::widened24To32(const Pcm& pcm)
{
    if (pcm.bits != 24)
        return pcm;
    // Division drops an incomplete sample at the end.
    const qsizetype samples = pcm.frames.size() / 3;
    const char* data = pcm.frames.constData();
    QByteArray out(samples * 4, '\0');
    char* to = out.data();
    // Byte 0 of each output sample stays zero: 01 02 03 becomes 00 01 02 03, which in
    // little-endian order is the value times 256.
    for (qsizetype i = 0; i < samples; ++i) {
        to[4 * i + 1] = data[3 * i];
        to[4 * i + 2] = data[3 * i + 1];
        to[4 * i + 3] = data[3 * i + 2];
    }
    Pcm widened = pcm;
    widened.bits = 32;
    widened.frames = out;
    return widened;
}
