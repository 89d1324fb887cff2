// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

class Form;

// Starts one chime on the window's multimedia control and returns at once; nothing about the
// outcome is looked at.
void PlayChime(const Form& form, const QString& fileName);
