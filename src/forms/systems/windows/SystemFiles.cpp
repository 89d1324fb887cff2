// SPDX-License-Identifier: MIT
#include "forms/SystemFiles.h"

#include <QCoreApplication>
#include <QLibraryInfo>

QString SystemFiles::programFolder()
{
    return QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QString();
}

// A Windows without the Japanese face has no substitute either: the program carries IPAPGothic
// in its own folder.
QStringList SystemFiles::bundledFonts()
{
    const QString folder = programFolder();
    if (folder.isEmpty())
        return {};
    return {folder + QStringLiteral("/fonts/ipagp.ttf")};
}

QString SystemFiles::translations() { return QLibraryInfo::path(QLibraryInfo::TranslationsPath); }
