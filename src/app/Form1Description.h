// SPDX-License-Identifier: MIT
#pragma once

#include "forms/FormDescription.h"

// The stored description of the program's one window.
const FormDescription& Form1Description();

// The title of the program's message boxes.
inline constexpr char16_t kProgramTitle[] = u"自然対数の底ｅの近似";
