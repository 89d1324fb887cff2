// SPDX-License-Identifier: MIT
#pragma once

#include "media/Pcm.h"

#include <QByteArray>

// A sound as the bytes of a plain WAVE file: what the browser's decoder takes. The samples are
// the ones the WAVE reader checked, unchanged.
namespace WaveBytes {
QByteArray of(const Pcm& pcm);
} // namespace WaveBytes
