// SPDX-License-Identifier: MIT
// The files in the browser: SystemFiles.
#include "forms/SystemFiles.h"

// The page has no fonts and no Qt of its own: the build embeds the chimes, both faces of the
// window (cut to the characters the program shows) and Qt's Japanese texts into the program's
// file system, laid out at its root like the Windows program's folder. The program itself has
// no file there.
QString SystemFiles::programFolder() { return QStringLiteral("/"); }

QStringList SystemFiles::bundledFonts()
{
    return {QStringLiteral("/fonts/ipagp.ttf"), QStringLiteral("/fonts/LiberationSans-Regular.ttf")};
}

QString SystemFiles::translations() { return QStringLiteral("/translations"); }

// The page carries Liberation Sans itself, and no other face.
QStringList SystemFiles::liberationSansModels() { return {}; }
