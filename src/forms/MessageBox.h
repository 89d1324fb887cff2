// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

// The modal message box: the style value chooses the buttons, the icon and the default button;
// the result names the button pressed.
namespace MsgBoxStyle {
inline constexpr int OKOnly = 0;
inline constexpr int YesNo = 4;
inline constexpr int Critical = 16;
inline constexpr int Information = 64;
inline constexpr int DefaultButton2 = 256;
} // namespace MsgBoxStyle

namespace MsgBoxResult {
inline constexpr int OK = 1;
inline constexpr int Yes = 6;
inline constexpr int No = 7;
} // namespace MsgBoxResult

int MsgBox(const QString& prompt, int style, const QString& title);
