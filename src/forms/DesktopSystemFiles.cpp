// SPDX-License-Identifier: MIT
#include "forms/SystemFiles.h"

#include <QCoreApplication>
#include <QLibraryInfo>

QString SystemFiles::programFolder()
{
    return QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QString();
}

// The desktop's fonts and Qt's translations are installed packages of their own.
QStringList SystemFiles::bundledFonts() { return {}; }

QString SystemFiles::translations() { return QLibraryInfo::path(QLibraryInfo::TranslationsPath); }
