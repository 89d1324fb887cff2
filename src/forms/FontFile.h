// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// A font file of the program's own, handed to Qt only once its structure holds. Qt's Windows
// font database follows a font's table directory without comparing it with the file's size: a
// copy cut short by a full disk or an interrupted unpack took the program down at start. Every
// offset Qt's readers follow from the directory is checked here first.
namespace FontFile {
// Why these bytes are not a font that Qt's readers can take safely, in a few words; empty when
// they are: a TrueType or OpenType font, or a collection of them, whose table directory and
// every table lie within the bytes.
QString problem(const QByteArray& bytes);

// Reads the file, checks it and adds it to this process's fonts from the bytes that were
// checked. A file that is missing, unreadable or damaged is told in one line and left out (the
// texts are drawn in a substitute face); returns the families added.
QStringList addApplicationFont(const QString& path);
} // namespace FontFile
