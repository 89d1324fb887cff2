// SPDX-License-Identifier: MIT
#include "forms/SystemFiles.h"

#include <QCoreApplication>
#include <QLibraryInfo>

// A Windows without the Japanese face has no substitute either: the program carries IPAPGothic
// in its own folder.
QStringList SystemFiles::bundledFonts()
{
    if (!QCoreApplication::instance())
        return {};
    return {QCoreApplication::applicationDirPath() + QStringLiteral("/fonts/ipagp.ttf")};
}

QString SystemFiles::translations() { return QLibraryInfo::path(QLibraryInfo::TranslationsPath); }
