// SPDX-License-Identifier: MIT
// The fonts on Windows: SystemFiles' bundledFonts and liberationSansModels.
#include "forms/SystemFiles.h"

// A Windows without the Japanese face has no substitute either: the program carries IPAPGothic
// in its own folder.
QStringList SystemFiles::bundledFonts()
{
    const QString folder = programFolder();
    if (folder.isEmpty())
        return {};
    return {folder + QStringLiteral("/fonts/ipagp.ttf")};
}

// Windows has Liberation Sans's model itself.
QStringList SystemFiles::liberationSansModels() { return {QStringLiteral("Arial")}; }
