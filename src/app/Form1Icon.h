// SPDX-License-Identifier: MIT
#pragma once

#include <QImage>

// The program's 32 × 32 icon: a pink e on blue, 24-bit colour, no transparency.
QImage Form1Icon();
