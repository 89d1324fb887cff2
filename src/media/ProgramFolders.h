// SPDX-License-Identifier: MIT
#pragma once

#include <QString>
#include <QStringList>

// Where the program's own files lie, in search order. Never the working directory.
namespace ProgramFolders {
// For a program in programDir: programDir itself, then programDir/fromBinary/eapprox (where an
// install keeps its files relative to its program, moved or not), then installedDir/eapprox,
// but that last only when the program sits in installedBinDir, the folder it was installed
// to: a program elsewhere must not pick up another install's files. An empty or relative
// programDir gives no folder at all.
QStringList compute(const QString& programDir, const QString& fromBinary,
                    const QString& installedBinDir, const QString& installedDir);

// compute() for this program: the chimes' folders and the sound plugin's.
QStringList data();
QStringList plugins();

// The one line that explains an empty list, said once per run; empty while the folder is known.
QString unknownFolderLine();
} // namespace ProgramFolders
