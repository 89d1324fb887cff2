// SPDX-License-Identifier: MIT
#include "media/backends/winmm/WaveOut.h"

#include <windows.h>

#include <mmreg.h>
#include <mmsystem.h>

#include <iterator>

struct WaveOut::Header {
    WAVEHDR header{};
};

namespace {

HWAVEOUT handle(void* device) { return static_cast<HWAVEOUT>(device); }

std::string errorText(MMRESULT result)
{
    wchar_t text[MAXERRORLENGTH] = {};
    std::string out;
    if (waveOutGetErrorTextW(result, text, MAXERRORLENGTH) == MMSYSERR_NOERROR) {
        const int size = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
        if (size > 1) {
            out.resize(std::size_t(size));
            WideCharToMultiByte(CP_UTF8, 0, text, -1, out.data(), size, nullptr, nullptr);
            out.resize(std::size_t(size - 1));
        }
    }
    return out.empty() ? "winmm error " + std::to_string(result)
                       : out + " (winmm error " + std::to_string(result) + ")";
}

// The speaker layout that Windows assumes for a plain file of that many channels.
DWORD channelMask(int channels)
{
    static constexpr DWORD masks[] = {
        0,
        SPEAKER_FRONT_CENTER,
        SPEAKER_FRONT_LEFT | SPEAKER_FRONT_RIGHT,
        SPEAKER_FRONT_LEFT | SPEAKER_FRONT_RIGHT | SPEAKER_FRONT_CENTER,
        SPEAKER_FRONT_LEFT | SPEAKER_FRONT_RIGHT | SPEAKER_BACK_LEFT | SPEAKER_BACK_RIGHT,
        SPEAKER_FRONT_LEFT | SPEAKER_FRONT_RIGHT | SPEAKER_FRONT_CENTER | SPEAKER_BACK_LEFT |
            SPEAKER_BACK_RIGHT,
        SPEAKER_FRONT_LEFT | SPEAKER_FRONT_RIGHT | SPEAKER_FRONT_CENTER |
            SPEAKER_LOW_FREQUENCY | SPEAKER_BACK_LEFT | SPEAKER_BACK_RIGHT,
        SPEAKER_FRONT_LEFT | SPEAKER_FRONT_RIGHT | SPEAKER_FRONT_CENTER |
            SPEAKER_LOW_FREQUENCY | SPEAKER_BACK_LEFT | SPEAKER_BACK_RIGHT | SPEAKER_BACK_CENTER,
        SPEAKER_FRONT_LEFT | SPEAKER_FRONT_RIGHT | SPEAKER_FRONT_CENTER |
            SPEAKER_LOW_FREQUENCY | SPEAKER_BACK_LEFT | SPEAKER_BACK_RIGHT | SPEAKER_SIDE_LEFT |
            SPEAKER_SIDE_RIGHT,
    };
    return channels >= 0 && channels < int(std::size(masks)) ? masks[channels] : 0;
}

// KSDATAFORMAT_SUBTYPE_PCM, spelled out: taking it from the headers needs initguid games in
// exactly one file of the program.
constexpr GUID SubtypePcm = {
    0x00000001, 0x0000, 0x0010, {0x80, 0x00, 0x00, 0xaa, 0x00, 0x38, 0x9b, 0x71}};
// KSDATAFORMAT_SUBTYPE_IEEE_FLOAT, likewise.
constexpr GUID SubtypeIeeeFloat = {
    0x00000003, 0x0000, 0x0010, {0x80, 0x00, 0x00, 0xaa, 0x00, 0x38, 0x9b, 0x71}};

// The plain header serves up to two channels of 8 or 16 bits; anything wider (packed 24-bit,
// 32-bit, floating point samples) needs the extensible one, or drivers refuse it.
WAVEFORMATEXTENSIBLE describe(const WaveOut::Format& format)
{
    WAVEFORMATEXTENSIBLE described{};
    WAVEFORMATEX& plain = described.Format;
    plain.nChannels = WORD(format.channels);
    plain.nSamplesPerSec = DWORD(format.rate);
    plain.wBitsPerSample = WORD(format.bits);
    plain.nBlockAlign = WORD(format.channels * format.bits / 8);
    plain.nAvgBytesPerSec = plain.nSamplesPerSec * plain.nBlockAlign;
    if (format.channels <= 2 && format.bits <= 16 && !format.floating) {
        plain.wFormatTag = WAVE_FORMAT_PCM;
        plain.cbSize = 0;
    } else {
        plain.wFormatTag = WAVE_FORMAT_EXTENSIBLE;
        plain.cbSize = sizeof(WAVEFORMATEXTENSIBLE) - sizeof(WAVEFORMATEX);
        described.Samples.wValidBitsPerSample = WORD(format.bits);
        described.dwChannelMask = channelMask(format.channels);
        described.SubFormat = format.floating ? SubtypeIeeeFloat : SubtypePcm;
    }
    return described;
}

} // namespace

WaveOut::~WaveOut() { close(); }

bool WaveOut::deviceAvailable(std::string* reason)
{
    if (waveOutGetNumDevs() == 0) {
        *reason = "winmm has no wave output device";
        return false;
    }
    // A device that is listed may still have no driver behind it: asked, the system answers
    // without opening anything.
    WAVEFORMATEXTENSIBLE common = describe({44100, 2, 16});
    const MMRESULT result = waveOutOpen(nullptr, WAVE_MAPPER, &common.Format, 0, 0,
                                        WAVE_FORMAT_QUERY);
    if (result != MMSYSERR_NOERROR) {
        *reason = errorText(result);
        return false;
    }
    return true;
}

bool WaveOut::setSound(const Format& format, const void* frames, std::size_t bytes,
                       std::string* problem)
{
    clear();
    if (device_ && !(format == format_))
        close();
    if (!device_) {
        WAVEFORMATEXTENSIBLE described = describe(format);
        HWAVEOUT opened = nullptr;
        const MMRESULT result =
            waveOutOpen(&opened, WAVE_MAPPER, &described.Format, 0, 0, CALLBACK_NULL);
        if (result != MMSYSERR_NOERROR) {
            *problem = errorText(result);
            return false;
        }
        device_ = opened;
        format_ = format;
    }
    auto* header = new Header;
    // waveOut's buffer is not const, but nothing writes to a playing buffer.
    header->header.lpData = static_cast<LPSTR>(const_cast<void*>(frames));
    header->header.dwBufferLength = DWORD(bytes);
    const MMRESULT result = waveOutPrepareHeader(handle(device_), &header->header, sizeof(WAVEHDR));
    if (result != MMSYSERR_NOERROR) {
        delete header;
        *problem = errorText(result);
        return false;
    }
    header_ = header;
    return true;
}

void WaveOut::clear()
{
    if (!header_)
        return;
    // After the reset the buffer is the application's again and may be unprepared.
    waveOutReset(handle(device_));
    waveOutUnprepareHeader(handle(device_), &header_->header, sizeof(WAVEHDR));
    delete header_;
    header_ = nullptr;
}

void WaveOut::play()
{
    if (!header_)
        return;
    waveOutReset(handle(device_));
    waveOutWrite(handle(device_), &header_->header, sizeof(WAVEHDR));
}

void WaveOut::stop()
{
    if (device_)
        waveOutReset(handle(device_));
}

void WaveOut::close()
{
    clear();
    if (device_)
        waveOutClose(handle(device_));
    device_ = nullptr;
}
