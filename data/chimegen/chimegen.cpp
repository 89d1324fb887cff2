// SPDX-License-Identifier: MIT
//
// Writes the program's two chimes, so that no recorded sound ever has to be kept in the sources:
//   chimegen <outdir>  ->  <outdir>/pinpon.wav, <outdir>/endpinpon.wav

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <span>
#include <string>
#include <system_error>
#include <vector>

namespace {

constexpr int SampleRate = 44100;
constexpr int BitsPerSample = 16;
constexpr int Channels = 1;

// -6 dBFS: loud enough to be heard, with room for whatever mixing happens downstream.
constexpr double PeakLevel = 0.5;

// "pin-pon": a struck high bar, then a lower one, like a door chime.
constexpr double PinFrequency = 1318.51; // E6
constexpr double PinLength = 0.65;       // seconds
constexpr double PinDecay = 0.28;        // seconds for the amplitude to fall to 1/e
constexpr double PinPonGap = 0.05;
constexpr double PonFrequency = 1046.50; // C6
constexpr double PonLength = 0.80;
constexpr double PonDecay = 0.36;

// The closing chime walks down the C major triad, so it cannot be taken for the door chime.
constexpr double EndFrequency1 = 1567.98; // G6
constexpr double EndFrequency2 = 1318.51; // E6
constexpr double EndFrequency3 = 1046.50; // C6
constexpr double EndShortLength = 0.30;
constexpr double EndShortDecay = 0.20;
constexpr double EndLongLength = 0.90;
constexpr double EndLongDecay = 0.36;
constexpr double EndGap = 0.04;

// A hammer that is not a click: the attack is short but not instantaneous.
constexpr double AttackLength = 0.006;
// Every note closes on exact zero, so its truncated decay does not end in a step.
constexpr double ReleaseLength = 0.030;
// QSoundEffect drops the last ~130 ms of a file; this silence is what it may drop.
constexpr double TrailingSilence = 0.40;

// A few partials give the plain sine the colour of a bar; the upper ones die away sooner.
struct Partial {
    double ratio;
    double amplitude;
    double decaySpeedup;
};
constexpr Partial Partials[] = {
    {1.0, 1.00, 1.0},
    {2.0, 0.22, 2.0},
    {3.0, 0.07, 3.0},
};

struct Note {
    double frequency;
    double start;
    double length;
    double decay;
};

std::size_t toSamples(double seconds)
{
    return static_cast<std::size_t>(std::lround(seconds * SampleRate));
}

void addNote(std::vector<double>& signal, const Note& note)
{
    const std::size_t first = toSamples(note.start);
    const std::size_t count = toSamples(note.length);
    if (signal.size() < first + count)
        signal.resize(first + count, 0.0);
    const double attack = AttackLength * SampleRate;
    const double release = ReleaseLength * SampleRate;
    for (std::size_t i = 0; i < count; ++i) {
        const double t = static_cast<double>(i) / SampleRate;
        double envelope = 1.0;
        if (static_cast<double>(i) < attack)
            envelope = 0.5 - 0.5 * std::cos(std::numbers::pi * static_cast<double>(i) / attack);
        const double left = static_cast<double>(count - 1 - i);
        if (left < release)
            envelope *= 0.5 - 0.5 * std::cos(std::numbers::pi * left / release);
        double value = 0.0;
        for (const Partial& p : Partials) {
            const double decay = std::exp(-t * p.decaySpeedup / note.decay);
            value += p.amplitude * decay *
                     std::sin(2.0 * std::numbers::pi * note.frequency * p.ratio * t);
        }
        signal[first + i] += envelope * value;
    }
}

std::vector<std::int16_t> render(std::span<const Note> notes)
{
    std::vector<double> signal;
    for (const Note& note : notes)
        addNote(signal, note);
    double peak = 0.0;
    for (double v : signal)
        peak = std::max(peak, std::abs(v));
    // Scaling by the measured peak, not by a guess, is what rules out clipping.
    const double gain = peak > 0.0 ? PeakLevel * 32767.0 / peak : 0.0;
    std::vector<std::int16_t> pcm;
    pcm.reserve(signal.size() + toSamples(TrailingSilence));
    for (double v : signal) {
        const long s = std::lround(v * gain);
        pcm.push_back(static_cast<std::int16_t>(std::clamp(s, -32768L, 32767L)));
    }
    pcm.insert(pcm.end(), toSamples(TrailingSilence), 0);
    return pcm;
}

void put16(std::vector<unsigned char>& out, std::uint16_t v)
{
    out.push_back(static_cast<unsigned char>(v & 0xFFu));
    out.push_back(static_cast<unsigned char>((v >> 8) & 0xFFu));
}

void put32(std::vector<unsigned char>& out, std::uint32_t v)
{
    for (int shift = 0; shift < 32; shift += 8)
        out.push_back(static_cast<unsigned char>((v >> shift) & 0xFFu));
}

void putTag(std::vector<unsigned char>& out, const char (&tag)[5])
{
    out.insert(out.end(), tag, tag + 4);
}

std::vector<unsigned char> encodeWave(const std::vector<std::int16_t>& pcm)
{
    constexpr std::uint32_t blockAlign = Channels * BitsPerSample / 8;
    const auto dataSize = static_cast<std::uint32_t>(pcm.size() * blockAlign);
    std::vector<unsigned char> out;
    out.reserve(44 + dataSize);
    putTag(out, "RIFF");
    put32(out, 36 + dataSize);
    putTag(out, "WAVE");
    putTag(out, "fmt ");
    put32(out, 16);
    put16(out, 1); // integer PCM
    put16(out, Channels);
    put32(out, SampleRate);
    put32(out, SampleRate * blockAlign);
    put16(out, blockAlign);
    put16(out, BitsPerSample);
    putTag(out, "data");
    put32(out, dataSize);
    for (std::int16_t s : pcm)
        put16(out, static_cast<std::uint16_t>(s));
    return out;
}

// Written beside the target and renamed over it, so an interrupted build never leaves a
// half-written chime that a later build would take as up to date.
bool writeFile(const std::filesystem::path& path, const std::vector<unsigned char>& bytes)
{
    std::filesystem::path partial = path;
    partial += ".part";
    {
        std::ofstream file(partial, std::ios::binary | std::ios::trunc);
        file.write(reinterpret_cast<const char*>(bytes.data()),
                   static_cast<std::streamsize>(bytes.size()));
        file.close();
        if (!file) {
            std::fprintf(stderr, "chimegen: cannot write %s\n", partial.string().c_str());
            return false;
        }
    }
    std::error_code error;
    std::filesystem::rename(partial, path, error);
    if (error) {
        std::fprintf(stderr, "chimegen: cannot create %s: %s\n", path.string().c_str(),
                     error.message().c_str());
        std::filesystem::remove(partial, error);
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: chimegen <outdir>\n");
        return 2;
    }
    const std::filesystem::path outdir = argv[1];
    std::error_code error;
    std::filesystem::create_directories(outdir, error);
    if (error) {
        std::fprintf(stderr, "chimegen: cannot create %s: %s\n", outdir.string().c_str(),
                     error.message().c_str());
        return 1;
    }

    constexpr double PonStart = PinLength + PinPonGap;
    const Note pinpon[] = {
        {PinFrequency, 0.0, PinLength, PinDecay},
        {PonFrequency, PonStart, PonLength, PonDecay},
    };

    constexpr double EndStart2 = EndShortLength + EndGap;
    constexpr double EndStart3 = EndStart2 + EndShortLength + EndGap;
    const Note endpinpon[] = {
        {EndFrequency1, 0.0, EndShortLength, EndShortDecay},
        {EndFrequency2, EndStart2, EndShortLength, EndShortDecay},
        {EndFrequency3, EndStart3, EndLongLength, EndLongDecay},
    };

    const bool ok = writeFile(outdir / "pinpon.wav", encodeWave(render(pinpon))) &&
                    writeFile(outdir / "endpinpon.wav", encodeWave(render(endpinpon)));
    return ok ? 0 : 1;
}
