// SPDX-License-Identifier: MIT
#pragma once

#include "media/SoundOutput.h"
#include "media/backends/winmm/WaveOut.h"

// Sound through the system's own multimedia, winmm, playing the samples our WAVE reader checked.
// Made, used and destroyed on the sound thread only; nothing here waits for a chime to end.
class WinmmSoundOutput final : public SoundOutput {
public:
    bool hasDevice(QString* reason) override;
    void setSound(std::shared_ptr<const Pcm> pcm) override;
    void play() override;
    void stop() override;

private:
    // Declared first, so destroyed last: the device borrows its samples.
    std::shared_ptr<const Pcm> pcm_;
    WaveOut out_;
    // A format the device refused, said once rather than at every chime.
    WaveOut::Format refused_;
};
