// SPDX-License-Identifier: MIT
#pragma once

#include <QString>
#include <QStringList>

// The files that the program takes from where its system keeps them. Each system's file defines
// these (the list in CMakeLists.txt).
namespace SystemFiles {
// The program's own folder, where its files lie beside it; empty when it is unknown (a name
// that is not valid UTF-8) or before the application exists.
QString programFolder();
// The font files the program carries for itself, for a system that lacks the window's face:
// loaded for this process only, never installed.
QStringList bundledFonts();
// The folder of Qt's own translations (the message boxes' buttons).
QString translations();
// Installed faces with Liberation Sans's widths that stand in where it is missing.
QStringList liberationSansModels();
} // namespace SystemFiles
