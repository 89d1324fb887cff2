// SPDX-License-Identifier: MIT
#include "forms/SystemFiles.h"

#include <QCoreApplication>

// The page has no fonts and no Qt of its own: the build embeds both faces of the window (cut to
// the characters the program shows) and Qt's Japanese texts into the program's file system,
// laid out like the Windows program's folder.
QStringList SystemFiles::bundledFonts()
{
    if (!QCoreApplication::instance())
        return {};
    const QString fonts = QCoreApplication::applicationDirPath() + QStringLiteral("/fonts/");
    return {fonts + QStringLiteral("ipagp.ttf"), fonts + QStringLiteral("LiberationSans-Regular.ttf")};
}

QString SystemFiles::translations()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/translations");
}
