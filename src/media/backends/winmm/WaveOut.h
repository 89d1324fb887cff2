// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <string>

// One chime at a time through winmm's waveOut, standard C++ and the Windows headers only.
//
// waveOut rather than MCI: our WAVE reader has already checked the file and holds its samples,
// and waveOut plays those very bytes from memory. MCI would open the file again by its name, do
// its own parsing (and accept or refuse other files than the reader does), and its "play" is
// either asynchronous with a notify window that the sound thread does not have, or blocks until
// the end, when a stop could not get in. waveOut's reset, on the other hand, stops at once and
// returns the buffer, so a restart from the beginning is reset and write again.
//
// No callback is asked for: the one buffer is the whole chime, nothing needs refilling, and a
// reset hands the buffer back before it returns, so nothing has to be waited for.
class WaveOut {
public:
    struct Format {
        int rate = 0;
        int channels = 0;
        int bits = 0;
        bool floating = false; // 32-bit IEEE samples
        bool operator==(const Format&) const = default;
    };

    WaveOut() = default;
    ~WaveOut();
    WaveOut(const WaveOut&) = delete;
    WaveOut& operator=(const WaveOut&) = delete;

    // Whether the system has a device that takes common sound; otherwise *reason says why.
    static bool deviceAvailable(std::string* reason);

    // The sound that play() starts: the samples are borrowed and must outlive the next
    // setSound(), clear() or the destructor. The device is kept open while the format stays the
    // same. False, with the system's word in *problem, when no device takes this format.
    bool setSound(const Format& format, const void* frames, std::size_t bytes,
                  std::string* problem);
    // Lets the sound go; the device stays open for the next one.
    void clear();
    // From the beginning, also when it is still sounding.
    void play();
    void stop();

private:
    void close();

    void* device_ = nullptr; // HWAVEOUT, kept out of the header so that Qt code need not see windows.h
    Format format_;
    struct Header;
    Header* header_ = nullptr;
};
