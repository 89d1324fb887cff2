// SPDX-License-Identifier: MIT
#include "media/ProgramFolders.h"

#include "forms/SystemFiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#ifndef EAPPROX_INSTALL_DATADIR
#error "EAPPROX_INSTALL_DATADIR must name the installed data folder"
#endif

namespace {
// Canonical paths see through symbolic links. They are empty for a folder that does not exist, so
// without the first test two missing folders would count as the same.
bool sameFolder(const QString& a, const QString& b)
{
    const QString ca = QFileInfo(a).canonicalFilePath();
    return !ca.isEmpty() && ca == QFileInfo(b).canonicalFilePath();
}

QString programDir() { return SystemFiles::programFolder(); }

bool usable(const QString& dir) { return !dir.isEmpty() && QDir::isAbsolutePath(dir); }
} // namespace

QStringList ProgramFolders::compute(const QString& programDir, const QString& fromBinary,
                                    const QString& installedBinDir, const QString& installedDir)
{
    if (!usable(programDir))
        return {};
    QStringList dirs{QDir::cleanPath(programDir)};
    // cleanPath() resolves ".." in the text alone: /opt/x/bin with ../share gives
    // /opt/x/share/eapprox, whether or not that folder exists.
    const QString relative =
        QDir::cleanPath(programDir + u'/' + fromBinary + QStringLiteral("/eapprox"));
    if (!dirs.contains(relative))
        dirs << relative;
    const QString installed = QDir::cleanPath(installedDir + QStringLiteral("/eapprox"));
    // For a program in /usr/bin both routes may give /usr/share/eapprox, which is then listed
    // once. Started through a linked folder, the relative route can lead elsewhere, and this adds
    // the installed one.
    if (sameFolder(programDir, installedBinDir) && !dirs.contains(installed))
        dirs << installed;
    return dirs;
}

QStringList ProgramFolders::data()
{
    return compute(programDir(), QStringLiteral(EAPPROX_BIN_TO_DATADIR),
                   QStringLiteral(EAPPROX_INSTALL_BINDIR), QStringLiteral(EAPPROX_INSTALL_DATADIR));
}

QStringList ProgramFolders::plugins()
{
    return compute(programDir(), QStringLiteral(EAPPROX_BIN_TO_LIBDIR),
                   QStringLiteral(EAPPROX_INSTALL_BINDIR), QStringLiteral(EAPPROX_INSTALL_LIBDIR));
}

QString ProgramFolders::unknownFolderLine()
{
    static bool said = false;
    // The flag is set only when the line is handed out, so calls made while the folder is known do
    // not use it up.
    if (said || usable(programDir()))
        return {};
    said = true;
    return QStringLiteral("eapprox: the program's own folder is unknown (its name may not be valid "
                          "UTF-8): no chimes and no sound plugin");
}
