// SPDX-License-Identifier: MIT
#pragma once

#include "media/Pcm.h"

// Conversions for an output that cannot take a sound as the file holds it. The WAVE reader keeps
// the file's samples; each back-end converts only what its sound system refuses.
namespace PcmConversion {
// Packed 24-bit samples as the same values in the top three bytes of 32: they sound alike.
// Any other sound is returned as it is.
Pcm widened24To32(const Pcm& pcm);
} // namespace PcmConversion
