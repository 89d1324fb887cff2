// SPDX-License-Identifier: MIT
// Where the desktop systems (linux, windows) keep the program's files and Qt's: SystemFiles'
// programFolder and translations.
#include "forms/SystemFiles.h"

#include <QCoreApplication>
#include <QLibraryInfo>

QString SystemFiles::programFolder()
{
    return QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QString();
}

QString SystemFiles::translations() { return QLibraryInfo::path(QLibraryInfo::TranslationsPath); }
