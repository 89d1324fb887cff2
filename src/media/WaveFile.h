// SPDX-License-Identifier: MIT
#pragma once

#include "media/Pcm.h"

#include <QString>

#include <optional>

// Reads a chime file into memory through one handle and checks it on those bytes alone.
namespace WaveFile {
// The sound of the file at path, or nothing with what is wrong with it in *problem (worded to
// follow the file's name: "is truncated", "is not a PCM WAVE file", ...).
std::optional<Pcm> read(const QString& path, QString* problem);
// The same for bytes already in memory.
std::optional<Pcm> parse(const QByteArray& bytes, QString* problem);
} // namespace WaveFile
