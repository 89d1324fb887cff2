// SPDX-License-Identifier: MIT
#pragma once

#include "forms/FormDescription.h"

// The stored description of the program's one window.
const FormDescription& Form1Description();

// The title of the program's message boxes.
inline constexpr char16_t kProgramTitle[] = u"自然対数の底ｅの近似";

// What the message boxes ask and say.
inline constexpr char16_t kExitQuestion[] = u"終了していいですか？";
inline constexpr char16_t kCountAtEndMessage[] = u"ｎをこれ以上増やせないため、計算を停止しました。";

// The formula is drawn from several labels and a line that a screen reader cannot see; it
// reads the window's description instead.
inline constexpr char16_t kFormulaText[] = u"e = lim (1 + 1/n)^n, n → ∞";
