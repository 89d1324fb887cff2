// SPDX-License-Identifier: MIT
// The fonts on Linux: SystemFiles' bundledFonts and liberationSansModels.
#include "forms/SystemFiles.h"

// The desktop's fonts are installed packages of their own, Liberation Sans among them.
QStringList SystemFiles::bundledFonts() { return {}; }

QStringList SystemFiles::liberationSansModels() { return {}; }
