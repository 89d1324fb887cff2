// SPDX-License-Identifier: MIT
#include "media/backends/web/WaveBytes.h"

#include <cstdint>

namespace {
// Builds a 44-byte header and appends the samples unchanged; the header's numbers go through put16
// or put32, low byte first whatever the machine's own order.
void put16(QByteArray& out, std::uint16_t value)
{
    out.append(char(value & 0xff));
    out.append(char(value >> 8));
}

void put32(QByteArray& out, std::uint32_t value)
{
    put16(out, std::uint16_t(value & 0xffff));
    put16(out, std::uint16_t(value >> 16));
}
} // namespace

QByteArray WaveBytes::of(const Pcm& pcm)
{
    constexpr std::uint16_t kIntegerFormat = 1;
    constexpr std::uint16_t kFloatFormat = 3;
    const auto frameSize = std::uint16_t(pcm.frameSize());
    const auto dataSize = std::uint32_t(pcm.frames.size());
    QByteArray out;
    out.reserve(44 + pcm.frames.size());
    out.append("RIFF", 4);
    // Counts what follows this field: 36 more header bytes and the samples, so 1000 bytes of
    // samples give 1036.
    put32(out, 36 + dataSize);
    out.append("WAVEfmt ", 8);
    put32(out, 16);
    put16(out, pcm.floating ? kFloatFormat : kIntegerFormat);
    put16(out, std::uint16_t(pcm.channels));
    put32(out, std::uint32_t(pcm.rate));
    // Bytes per second: a rate of 44100 with 4-byte frames gives 176400.
    put32(out, std::uint32_t(pcm.rate) * frameSize);
    put16(out, frameSize);
    put16(out, std::uint16_t(pcm.bits));
    out.append("data", 4);
    put32(out, dataSize);
    out.append(pcm.frames);
    return out;
}
